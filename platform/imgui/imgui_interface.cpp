/*
 * Sets up ImGui with the game's faces, then turns each frame into one set of draw data:
 * CanvasPainter fills the background list, the overlay's window goes over it, and ImGuiGlDrawer
 * draws the result. The SDL and OpenGL backends supply input, frame timing and the font texture,
 * while the drawing itself bypasses the OpenGL backend. HandleEvent feeds the events that the next
 * OnRender's frame works from. Setup and teardown mirror each other, because the backends live
 * inside the ImGui context.
 */
#include "platform/imgui/imgui_interface.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <imgui_internal.h>

#include <filesystem>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/icon.h"

namespace sb {
namespace {

// Latin letters with their accents, punctuation (dashes, quotes, the ellipsis), currency and
// arrows: what the game's texts and a translated build may use.
const ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2000, 0x206F,
                                0x20A0, 0x20CF, 0x2190, 0x21FF, 0};

// The error_code overload reports a failed lookup as false instead of throwing.
bool Exists(const char* file) {
  std::error_code ec;
  return std::filesystem::exists(file, ec);
}

}  // namespace

// MergeMode adds glyphs to the font added last, so the icons must follow their face at once. A
// missing icon file still leaves a usable face of letters.
ImFont* ImGuiInterface::AddFace(const char* file, float size) {
  ImGuiIO& io = ImGui::GetIO();
  if (!Exists(file)) return nullptr;
  ImFont* font = io.Fonts->AddFontFromFileTTF(file, size, nullptr, kGlyphRanges);
  if (!font || !Exists(kIconFontFile)) return font;
  ImFontConfig merge;
  merge.MergeMode = true;
  merge.PixelSnapH = true;
  merge.GlyphMinAdvanceX = size;  // icons of one width, so that rows of buttons line up
  io.Fonts->AddFontFromFileTTF(kIconFontFile, size * 0.9f, &merge, iconRanges_.Data);
  return font;
}

ImGuiInterface::ImGuiInterface(SDL_Window* window, void* glContext) : window_(window) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing written into the working directory
  io.LogFilename = nullptr;
  // Only the symbols the interface uses: the whole icon font would not fit a small atlas.
  for (const char* icon : Icon::kAll) {
    // ImGui reads glyph ranges as inclusive from-to pairs, so a single symbol is pushed twice; the
    // zero after the loop ends the list.
    unsigned int c = 0;
    ImTextCharFromUtf8(&c, icon, nullptr);
    iconRanges_.push_back(static_cast<ImWchar>(c));
    iconRanges_.push_back(static_cast<ImWchar>(c));
  }
  iconRanges_.push_back(0);
  if (!Exists(kIconFontFile)) {
    Log::Warning(std::string("the icon font is missing (") + kIconFontFile +
                 "); buttons show their words only");
  }
  // The regular face goes first because ImGui takes the atlas's first font as its default, which
  // the overlay uses.
  ImFont* font = AddFace(kFontFile, kFontBakeSize);
  CanvasPainter::Fonts fonts{font, AddFace(kBoldFontFile, kBoldBakeSize),
                             AddFace(kMonoFontFile, kFontBakeSize)};
  if (!font) {
    Log::Warning(std::string("the interface font is missing (") + kFontFile +
                 "); texts use the built-in font");
    ImFontConfig config;
    config.SizePixels = kFontBakeSize;
    font = io.Fonts->AddFontDefault(&config);
    fonts.Regular = font;
  }
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(window, glContext);
  ImGui_ImplOpenGL3_Init("#version 330 core");
  painter_ = std::make_unique<CanvasPainter>(fonts);
  drawer_ = std::make_unique<ImGuiGlDrawer>();
}

ImGuiInterface::~ImGuiInterface() {
  // The drawer and the painter's textures hold GL objects, so they go first; the backends must
  // then shut down before the context they keep their data in.
  drawer_.reset();
  painter_.reset();
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

// ImGui sees every event even with the overlay hidden, so its mouse and key state stays current.
// Only clicks, releases and the wheel can be claimed; motion and keys go on to the game.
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
  // Comes after the interface is built but before Draw sets its GL state, so the callback's own GL
  // calls can't disturb the drawing.
  if (beforeDrawing_) beforeDrawing_();
  drawer_->Draw(*ImGui::GetDrawData(), ImGui::GetIO().Fonts->TexID);
}

void ImGuiInterface::DrawOverlay(const World& world) {
  const ImGuiIO& io = ImGui::GetIO();
  const Time& time = world.GetTime();
  // Applies only the first time, so the window stays where it is dragged; with no ini file, each
  // run starts here again.
  ImGui::SetNextWindowPos({10, 10}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.7f);
  ImGui::Begin("Developer", &overlay_, ImGuiWindowFlags_AlwaysAutoResize);
  // A face baked at 48 pixels shows at 16.8 here.
  ImGui::SetWindowFontScale(0.35f);
  ImGui::Text("frame %.2f ms (%.0f fps)", io.Framerate > 0 ? 1000.0f / io.Framerate : 0.0f,
              io.Framerate);
  ImGui::Text("scene %s (%d)", world.SceneName().c_str(), world.SceneIndex());
  ImGui::Text("objects %zu", world.ObjectCount());
  ImGui::Text("game time %.2f s, scale %.2f", time.GameTime(), time.TimeScale());
  if (details_) ImGui::TextUnformatted(details_().c_str());
  // ImGui requires End even when Begin reports the window collapsed, so Begin's result can be
  // ignored.
  ImGui::End();
}

}  // namespace sb
