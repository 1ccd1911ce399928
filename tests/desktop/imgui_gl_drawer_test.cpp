// The interface's drawer paints exactly what the ImGui package's own OpenGL backend paints,
// though it draws untextured shapes without the font atlas.

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/desktop_platform.h"
#include "platform/engine/world.h"
#include "platform/gl/framebuffer_reader.h"
#include "platform/imgui/imgui_gl_drawer.h"

namespace sb {
namespace {

class ImGuiGlDrawerTest : public testing::Test {
 protected:
  void SetUp() override {
    try {
      platform = DesktopPlatform::Open(
          {.Window = {.Title = "test", .Width = 640, .Height = 360}, .AudioDriver = "dummy"});
    } catch (const SdlWindow::Error& e) {
      GTEST_SKIP() << e.what();
    }
    world = std::make_unique<World>();
    platform->AddPresentation(*world);  // the interface: ImGui's context and its GL backend
    drawer = std::make_unique<ImGuiGlDrawer>();
    width = platform->Window().DrawableWidth();
    height = platform->Window().DrawableHeight();
  }
  void TearDown() override {
    drawer.reset();  // the GL objects, before the window's context goes
    world.reset();
    platform.reset();
  }

  // Shapes, texts, a clip rectangle and a second texture over a backdrop that blending shows
  // through, in an order where flat and textured triangles interleave within one command.
  static void Paint(ImDrawList& list, ImTextureID picture) {
    list.AddRectFilled({20, 20}, {300, 200}, IM_COL32(22, 34, 58, 235), 24);
    list.AddText(nullptr, 40, {40, 40}, IM_COL32(255, 255, 255, 255), "Level 1");
    list.AddCircleFilled({400, 100}, 60, IM_COL32(46, 191, 107, 200), 48);
    list.AddText(nullptr, 28, {360, 90}, IM_COL32(255, 210, 63, 255), "42 km/h");
    list.PushClipRect({100, 220}, {260, 300});
    list.AddRectFilled({60, 200}, {400, 340}, IM_COL32(229, 72, 77, 180), 18);
    list.AddText(nullptr, 36, {90, 240}, IM_COL32(255, 255, 255, 255), "clipped words");
    list.PopClipRect();
    list.AddLine({320, 250}, {620, 330}, IM_COL32(255, 255, 255, 160), 6);
    list.AddImage(picture, {450, 200}, {610, 340}, {0, 0}, {1, 1}, IM_COL32(255, 255, 255, 220));
  }

  std::vector<std::uint8_t> Drawn(bool ours, ImTextureID picture) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::GetIO().DisplaySize = {static_cast<float>(width), static_cast<float>(height)};
    ImGui::NewFrame();
    Paint(*ImGui::GetBackgroundDrawList(), picture);
    ImGui::Render();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0.4f, 0.6f, 0.9f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (ours) {
      drawer->Draw(*ImGui::GetDrawData(), ImGui::GetIO().Fonts->TexID);
    } else {
      ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }
    return FramebufferReader::Read(width, height);
  }

  std::unique_ptr<DesktopPlatform> platform;
  std::unique_ptr<World> world;
  std::unique_ptr<ImGuiGlDrawer> drawer;
  int width = 0, height = 0;
};

TEST_F(ImGuiGlDrawerTest, PaintsWhatThePackagesBackendPaints) {
  // A picture of four colours, drawn with its own texture.
  const std::uint8_t texels[16] = {255, 0, 0,   255, 0,   255, 0, 255,
                                   0,   0, 255, 255, 255, 255, 0, 128};
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  const auto picture = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture));

  const std::vector<std::uint8_t> expected = Drawn(false, picture);
  const std::vector<std::uint8_t> actual = Drawn(true, picture);
  glDeleteTextures(1, &texture);
  ASSERT_EQ(actual.size(), expected.size());
  std::size_t differ = 0, first = actual.size();
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] != expected[i]) {
      ++differ;
      first = std::min(first, i);
    }
  }
  EXPECT_EQ(differ, 0u) << "first at pixel " << first / 4 % width << ", " << first / 4 / width;
  // The backdrop is covered where the panel and the picture are.
  auto at = [&](int x, int y) {
    return &actual[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)) *
                   4];
  };
  EXPECT_LT(at(150, 180)[2], 100);  // the dark panel
  EXPECT_GT(at(455, 205)[0], 200);  // the picture's red corner
}

}  // namespace
}  // namespace sb
