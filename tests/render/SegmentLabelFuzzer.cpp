// libFuzzer target for the segment label's one reader (render/SegmentLabel; built with clang, ASan
// and UBSan through tests/FormatFuzzer.cmake). A label accepted is one the writer writes back
// word for word and reads again alike, with every field within its rules; a refusal is one line.
#include "RenderOptions.h"
#include "SegmentLabel.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    SegmentLabel label;
    std::string problem;
    if (!parseSegmentLabel(text, label, problem)) {
        check(!problem.empty() && problem.find('\n') == std::string::npos && problem.size() < 400);
        return 0;
    }
    check(label.count >= 1 && label.index >= 0 && label.index < label.count);
    check(label.fps.frames >= label.fps.seconds && label.fps.frames <= maxFps * label.fps.seconds && label.width >= 2 && label.height >= 2);
    check(label.first <= label.end && label.end <= label.total && label.total <= maxVideoFrames);
    SegmentLabel again;
    check(parseSegmentLabel(label.text(), again, problem));
    check(again.text() == label.text() && again.differenceTo(label).empty());
    return 0;
}
