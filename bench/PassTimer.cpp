// Timer queries for the passes of one frame: back-to-back GL_TIME_ELAPSED segments, switched at
// every entry into and exit from a timed node, summed per pass once the frame has finished.
#include "PassTimer.h"

const char* passName(int pass)
{
    static const char* const names[PassCount] = {"shadow", "scene", "refraction", "reflection",
                                                 "bloom", "combine", "other"};
    return pass >= 0 && pass < PassCount ? names[pass] : "?";
}

PassTimer::PassTimer()
{
    glGetQueryiv(GL_TIME_ELAPSED, GL_QUERY_COUNTER_BITS, &counterBits);
}

PassTimer::~PassTimer()
{
    if (!queries.empty())
        glDeleteQueries(GLsizei(queries.size()), queries.data());
}

void PassTimer::beginFrame()
{
    segments.clear();
    stack.assign(1, PassOther);
    switchTo(PassOther);
}

void PassTimer::enter(Pass pass)
{
    // The shadow pass is everything drawn inside the light's target, nested targets included.
    const Pass current = stack.empty() ? PassOther : stack.back();
    const Pass charged = current == PassShadow ? PassShadow : pass;
    stack.push_back(charged);
    if (charged != current)
        switchTo(charged);
}

void PassTimer::leave()
{
    if (stack.size() < 2)
        return; // unbalanced; keep charging the outermost pass
    const Pass left = stack.back();
    stack.pop_back();
    if (stack.back() != left)
        switchTo(stack.back());
}

void PassTimer::endFrame()
{
    if (available() && !segments.empty())
        glEndQuery(GL_TIME_ELAPSED);
    stack.clear();
}

PassTimes PassTimer::collect()
{
    PassTimes times;
    times.fill(0.0);
    for (const std::pair<GLuint, Pass>& segment : segments) {
        GLuint64 nanoseconds = 0;
        glGetQueryObjectui64v(segment.first, GL_QUERY_RESULT, &nanoseconds);
        times[segment.second] += double(nanoseconds) * 1e-6;
    }
    segments.clear();
    return times;
}

void PassTimer::switchTo(Pass pass)
{
    if (!available())
        return;
    if (!segments.empty())
        glEndQuery(GL_TIME_ELAPSED);
    if (segments.size() == queries.size()) {
        GLuint query = 0;
        glGenQueries(1, &query);
        queries.push_back(query);
    }
    const GLuint query = queries[segments.size()];
    segments.emplace_back(query, pass);
    glBeginQuery(GL_TIME_ELAPSED, query);
}
