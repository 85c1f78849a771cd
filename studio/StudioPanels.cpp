// StudioPanels: an ImGui frame of draw-list shapes and text, no widgets: the studio hit-tests the
// timeline itself from the window layer's mouse events, so a click acts in the frame it lands in.
#include "StudioPanels.h"

#include "platform/WindowLayer.h"

#include <GL/glew.h>

#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cstdio>

namespace {

// Time as "m:ss.s".
std::string clockText(double seconds)
{
    char text[32];
    const int minutes = int(seconds / 60.0);
    std::snprintf(text, sizeof text, "%d:%04.1f", minutes, seconds - 60.0 * minutes);
    return text;
}

} // namespace

StudioPanels::StudioPanels()
{
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Nothing of the studio is kept between runs.
    io.IniFilename = nullptr;
    // The window layer keeps its own callbacks: the backend only reads sizes and the clock.
    ImGui_ImplGlfw_InitForOpenGL(WindowLayer::glfw3Window(), false);
    ImGui_ImplOpenGL3_Init("#version 330 core");
}

StudioPanels::~StudioPanels()
{
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
}

double StudioPanels::timeAt(int x, int windowWidth, double length)
{
    if (windowWidth <= 1)
        return 0.0;
    return std::clamp(double(x) / double(windowWidth - 1), 0.0, 1.0) * length;
}

bool StudioPanels::onTimeline(int y, int windowHeight)
{
    return y >= windowHeight - timelineHeight && y < windowHeight;
}

void StudioPanels::draw(const PanelState& state)
{
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    ImDrawList* list = ImGui::GetForegroundDrawList();
    const ImVec2 size = ImGui::GetIO().DisplaySize;

    // The timeline: a dark strip, the played part, a mark at every key, the time and length.
    const float top = size.y - float(timelineHeight);
    list->AddRectFilled(ImVec2(0, top), ImVec2(size.x, size.y), IM_COL32(20, 20, 24, 220));
    const float along = state.length > 0.0 ? float(state.time / state.length) * (size.x - 1.0f) : 0.0f;
    list->AddRectFilled(ImVec2(0, top + 20), ImVec2(along, top + 26), IM_COL32(90, 150, 230, 255));
    for (double key : state.keyTimes) {
        const float x = state.length > 0.0 ? float(key / state.length) * (size.x - 1.0f) : 0.0f;
        list->AddLine(ImVec2(x, top + 16), ImVec2(x, size.y), IM_COL32(250, 200, 60, 255), 2.0f);
    }
    list->AddLine(ImVec2(along, top), ImVec2(along, size.y), IM_COL32(255, 255, 255, 255), 2.0f);
    char line[160];
    std::snprintf(line, sizeof line, "%s / %s  x%g%s%s", clockText(state.time).c_str(),
                  clockText(state.length).c_str(), state.speed, state.paused ? "  paused" : "",
                  state.freeFlight ? "  free flight" : "");
    list->AddText(ImVec2(6, top + 3), IM_COL32(230, 230, 230, 255), line);

    float y = 6.0f;
    if (!state.passLabel.empty()) {
        list->AddRectFilled(ImVec2(0, 0), ImVec2(ImGui::CalcTextSize(state.passLabel.c_str()).x + 12, 22),
                            IM_COL32(0, 0, 0, 180));
        list->AddText(ImVec2(6, 4), IM_COL32(255, 255, 255, 255), state.passLabel.c_str());
        y += 22.0f;
    }
    for (const std::string& error : state.errors) {
        list->AddText(ImVec2(7, y + 1), IM_COL32(0, 0, 0, 255), error.c_str());
        list->AddText(ImVec2(6, y), IM_COL32(255, 80, 80, 255), error.c_str());
        y += 16.0f;
    }
    if (!state.notice.empty()) {
        list->AddText(ImVec2(7, top - 17), IM_COL32(0, 0, 0, 255), state.notice.c_str());
        list->AddText(ImVec2(6, top - 18), IM_COL32(255, 255, 160, 255), state.notice.c_str());
    }

    ImGui::Render();
    // ImGui's colours are meant as they are: the window's sRGB encoding would lighten them. The
    // backend puts back every other state it changes.
    glDisable(GL_FRAMEBUFFER_SRGB);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    glEnable(GL_FRAMEBUFFER_SRGB);
}
