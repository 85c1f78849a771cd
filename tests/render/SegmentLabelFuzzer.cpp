// libFuzzer target for the segment label's one reader (render/SegmentLabel; built with clang, ASan
// and UBSan through tests/FormatFuzzer.cmake). A label accepted is one the writer writes back
// word for word and reads again alike, with every field within its rules; a refusal is one line.
#include "RenderOptions.h"
#include "SegmentLabel.h"

#include "../support/FuzzCheck.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    SegmentLabel label;
    std::string problem;
    if (!parseSegmentLabel(text, label, problem)) {
        fuzzCheck(!problem.empty() && problem.find('\n') == std::string::npos && problem.size() < 400);
        return 0;
    }
    fuzzCheck(label.count >= 1 && label.index >= 0 && label.index < label.count);
    fuzzCheck(label.fps.frames >= label.fps.seconds && label.fps.frames <= maxFps * label.fps.seconds && label.width >= 2 && label.height >= 2);
    fuzzCheck(label.first <= label.end && label.end <= label.total && label.total <= maxVideoFrames);
    SegmentLabel again;
    fuzzCheck(parseSegmentLabel(label.text(), again, problem));
    fuzzCheck(again.text() == label.text() && again.differenceTo(label).empty());
    return 0;
}
