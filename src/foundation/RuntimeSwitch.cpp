// The registry of runtime switches; built on first use, so that switches defined in any file
// register whatever the order of static initialisation.
#include "foundation/RuntimeSwitch.h"

namespace {

std::vector<RuntimeSwitch*>& registry()
{
    static std::vector<RuntimeSwitch*> switches;
    return switches;
}

} // namespace

RuntimeSwitch::RuntimeSwitch(const char* switchName, const char* switchDescription)
    : name(switchName), description(switchDescription)
{
    registry().push_back(this);
}

RuntimeSwitch* RuntimeSwitch::find(const std::string& wanted)
{
    for (RuntimeSwitch* candidate : registry())
        if (wanted == candidate->name)
            return candidate;
    return nullptr;
}

const std::vector<RuntimeSwitch*>& RuntimeSwitch::all()
{
    return registry();
}
