#pragma once

struct ImDrawData;

namespace sb {

// Draws ImGui's draw data into the current framebuffer, blended over what is there, as the
// package's OpenGL backend does, with one difference: the triangles that take the font atlas's
// white pixel (panels, shadows, buttons, the minimap's lines: most of the interface's area) are
// drawn with a program that reads no texture. The software rasteriser pays more for a filtered
// texture lookup than for the rest of such a pixel, and the white pixel multiplies the colour
// by exactly one, so the picture is the same. Needs a current context from construction to
// destruction.
class ImGuiGlDrawer {
 public:
  ImGuiGlDrawer();
  ImGuiGlDrawer(const ImGuiGlDrawer&) = delete;
  ImGuiGlDrawer& operator=(const ImGuiGlDrawer&) = delete;
  ~ImGuiGlDrawer();

  // `fontTexture` is the atlas's texture id, the one whose white pixel marks untextured shapes.
  void Draw(const ImDrawData& data, void* fontTexture);

 private:
  void Begin(const ImDrawData& data, int width, int height);

  unsigned textured_ = 0, flat_ = 0;  // programs
  int texturedProjection_ = -1, flatProjection_ = -1;
  unsigned vao_ = 0, vertices_ = 0, indices_ = 0;
};

}  // namespace sb
