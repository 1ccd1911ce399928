#include "platform/imgui/imgui_interface.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <filesystem>

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace sb {
namespace {

// Latin letters with their accents, punctuation (dashes, quotes, the ellipsis), currency and
// arrows: what the game's texts and a translated build may use.
const ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2000, 0x206F,
                                0x20A0, 0x20CF, 0x2190, 0x21FF, 0};

}  // namespace

ImGuiInterface::ImGuiInterface(SDL_Window* window, void* glContext) : window_(window) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing written into the working directory
  io.LogFilename = nullptr;
  ImFont* font = nullptr;
  std::error_code ec;
  if (std::filesystem::exists(kFontFile, ec)) {
    font = io.Fonts->AddFontFromFileTTF(kFontFile, kFontBakeSize, nullptr, kGlyphRanges);
  }
  if (!font) {
    Log::Warning(std::string("the interface font is missing (") + kFontFile +
                 "); texts use the built-in font");
    ImFontConfig config;
    config.SizePixels = kFontBakeSize;
    font = io.Fonts->AddFontDefault(&config);
  }
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(window, glContext);
  ImGui_ImplOpenGL3_Init("#version 330 core");
  painter_ = std::make_unique<CanvasPainter>(font, kFontBakeSize);
}

ImGuiInterface::~ImGuiInterface() {
  painter_.reset();
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool ImGuiInterface::HandleEvent(const SDL_Event& event) {
  ImGui_ImplSDL2_ProcessEvent(&event);
  if (!overlay_) return false;
  const bool pointer = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP ||
                       event.type == SDL_MOUSEWHEEL;
  return pointer && ImGui::GetIO().WantCaptureMouse;
}

void ImGuiInterface::OnRender(World& world) {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  const CanvasViewport viewport(static_cast<int>(size.x), static_cast<int>(size.y));
  painter_->Paint(world, *ImGui::GetBackgroundDrawList(), viewport);
  if (overlay_) DrawOverlay(world);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void ImGuiInterface::DrawOverlay(const World& world) {
  const ImGuiIO& io = ImGui::GetIO();
  const Time& time = world.GetTime();
  ImGui::SetNextWindowPos({10, 10}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.7f);
  ImGui::Begin("Developer", &overlay_, ImGuiWindowFlags_AlwaysAutoResize);
  ImGui::SetWindowFontScale(0.35f);
  ImGui::Text("frame %.2f ms (%.0f fps)", io.Framerate > 0 ? 1000.0f / io.Framerate : 0.0f,
              io.Framerate);
  ImGui::Text("scene %s (%d)", world.SceneName().c_str(), world.SceneIndex());
  ImGui::Text("objects %zu", world.ObjectCount());
  ImGui::Text("game time %.2f s, scale %.2f", time.GameTime(), time.TimeScale());
  if (details_) ImGui::TextUnformatted(details_().c_str());
  ImGui::End();
}

}  // namespace sb
