// RuntimeSwitch: a named speed-up that keeps every frame as it is, read where its work is done, so
// that tovrin-bench's paired run can draw the same flight with it and without it in one process
// (`--against switch:NAME`). Every switch is on; only the bench turns one off.
#pragma once

#include <string>
#include <vector>

class RuntimeSwitch {
public:
    // Registers the switch under `name` (defined once, at namespace scope), on.
    RuntimeSwitch(const char* name, const char* description);

    // The switch of that name, or nullptr.
    static RuntimeSwitch* find(const std::string& name);
    // Every registered switch, in registration order.
    static const std::vector<RuntimeSwitch*>& all();

    const char* const name;
    const char* const description; // what the switch leaves out when on
    bool on = true;

    RuntimeSwitch(const RuntimeSwitch&) = delete;
    RuntimeSwitch& operator=(const RuntimeSwitch&) = delete;
};
