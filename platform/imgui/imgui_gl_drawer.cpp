/*
 * Uploads each ImGui draw list into one shared pair of buffers and replays its commands in order,
 * since later shapes are blended over earlier ones. Draw calls Begin for the fixed state, then
 * cuts the commands that use the font atlas into runs of triangles that need a texture and runs
 * that don't. Begin leaves the textured program in use and Draw's `current` mirrors that, so the
 * two must change together. Both programs share one vertex array, laid out once in the
 * constructor. The caller's GL state is not saved: a completed Draw leaves bindings cleared and
 * blending and scissoring off.
 */
#include "platform/imgui/imgui_gl_drawer.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace sb {
namespace {

// The three locations must match the attributes set up in the constructor. kFlat leaves vUv
// unread, which GLSL allows, so both programs link with this one vertex shader.
const char* const kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

const char* const kTextured = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = vColor * texture(uTexture, vUv);
}
)";

const char* const kFlat = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vColor;
}
)";

// ImGui can be built with 16- or 32-bit indices; the GL type follows that size, or the index
// buffer would be misread.
constexpr GLenum kIndexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;

// The caller owns the shader returned; on a failed compile it is deleted here and the driver's log
// goes into the exception.
unsigned Compile(GLenum kind, const char* source) {
  const unsigned shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(std::string("the interface's shader does not compile: ") + log);
  }
  return shader;
}

unsigned Link(const char* fragment) {
  const unsigned vs = Compile(GL_VERTEX_SHADER, kVertex);
  const unsigned fs = Compile(GL_FRAGMENT_SHADER, fragment);
  const unsigned program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are only marked for deletion here and go when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    glDeleteProgram(program);
    throw std::runtime_error("the interface's shaders do not link");
  }
  return program;
}

// Exact comparison works because ImGui copies the white pixel's coordinate unchanged into the
// corners of plain shapes.
bool Flat(const ImDrawVert& v, ImVec2 white) {
  return v.uv.x == white.x && v.uv.y == white.y;
}

}  // namespace

ImGuiGlDrawer::ImGuiGlDrawer() : textured_(Link(kTextured)), flat_(Link(kFlat)) {
  texturedProjection_ = glGetUniformLocation(textured_, "uProjection");
  flatProjection_ = glGetUniformLocation(flat_, "uProjection");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vertices_);
  glGenBuffers(1, &indices_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
  const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
  glEnableVertexAttribArray(2);
  // Colours arrive as four bytes; GL_TRUE scales them to 0..1, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
  glBindVertexArray(0);
  glUseProgram(textured_);
  glUniform1i(glGetUniformLocation(textured_, "uTexture"), 0);
  glUseProgram(0);
}

ImGuiGlDrawer::~ImGuiGlDrawer() {
  glDeleteProgram(flat_);
  glDeleteProgram(textured_);
  glDeleteBuffers(1, &indices_);
  glDeleteBuffers(1, &vertices_);
  glDeleteVertexArrays(1, &vao_);
}

void ImGuiGlDrawer::Begin(const ImDrawData& data, int width, int height) {
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Alpha has its own factors so that the target's coverage adds up: alpha 0.5 over an opaque
  // pixel gives 0.5 + 1 × 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_SCISSOR_TEST);
  glViewport(0, 0, width, height);
  // Maps ImGui's Y-down display rectangle to clip space, column by column. For a 1920 × 1080
  // display at the origin, x becomes x / 960 - 1 and y becomes 1 - y / 540, so the top left corner
  // lands at (-1, 1).
  const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
  const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
  const float projection[16] = {2 / (r - l), 0, 0, 0,  0, 2 / (t - b),       0,
                                0,           0, 0, -1, 0, (r + l) / (l - r), (t + b) / (b - t),
                                0,           1};
  glUseProgram(flat_);
  glUniformMatrix4fv(flatProjection_, 1, GL_FALSE, projection);
  glUseProgram(textured_);
  glUniformMatrix4fv(texturedProjection_, 1, GL_FALSE, projection);
  glActiveTexture(GL_TEXTURE0);
  // The index buffer's binding is part of the vertex array, but the GL_ARRAY_BUFFER binding is
  // not, and Draw's uploads go through it; hence the separate bind.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
}

void ImGuiGlDrawer::Draw(const ImDrawData& data, void* fontTexture) {
  const int width = static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x);
  const int height = static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y);
  // A window with no area has nothing to draw, and its zero size would divide by zero in Begin's
  // projection.
  if (width <= 0 || height <= 0) return;
  Begin(data, width, height);
  const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
  const ImVec2 offset = data.DisplayPos, scale = data.FramebufferScale;
  unsigned current = textured_;  // in use since Begin
  // Begin has given both programs the projection, so a switch costs only glUseProgram. `first`
  // counts indices and becomes a byte offset; VtxOffset is added to each index by GL, which lets
  // 16-bit indices reach vertices past 65535.
  auto draw = [&current](unsigned program, const ImDrawCmd& cmd, unsigned first, unsigned count) {
    if (program != current) {
      glUseProgram(program);
      current = program;
    }
    glDrawElementsBaseVertex(
        GL_TRIANGLES, static_cast<GLsizei>(count), kIndexType,
        reinterpret_cast<void*>(static_cast<std::uintptr_t>(first) * sizeof(ImDrawIdx)),
        static_cast<GLint>(cmd.VtxOffset));
  };
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    glBufferData(
        GL_ARRAY_BUFFER,
        static_cast<GLsizeiptr>(list.VtxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
        list.VtxBuffer.Data, GL_STREAM_DRAW);
    glBufferData(
        GL_ELEMENT_ARRAY_BUFFER,
        static_cast<GLsizeiptr>(list.IdxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawIdx)),
        list.IdxBuffer.Data, GL_STREAM_DRAW);
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback) {
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(&list, &cmd);
        // A callback may have changed any GL state, and ImDrawCallback_ResetRenderState asks for
        // just this reset, so both end in Begin.
        Begin(data, width, height);
        current = textured_;
        continue;
      }
      const ImVec2 lo((cmd.ClipRect.x - offset.x) * scale.x, (cmd.ClipRect.y - offset.y) * scale.y);
      const ImVec2 hi((cmd.ClipRect.z - offset.x) * scale.x, (cmd.ClipRect.w - offset.y) * scale.y);
      // Besides saving work, this keeps negative sizes from glScissor, which rejects them.
      if (hi.x <= lo.x || hi.y <= lo.y) continue;
      // GL counts scissor rows from the bottom, ImGui from the top: in a framebuffer 1080 high, a
      // clip from y 100 to 300 starts at row 780 and is 200 high.
      glScissor(static_cast<int>(lo.x), static_cast<int>(static_cast<float>(height) - hi.y),
                static_cast<int>(hi.x - lo.x), static_cast<int>(hi.y - lo.y));
      glBindTexture(GL_TEXTURE_2D,
                    static_cast<GLuint>(reinterpret_cast<std::intptr_t>(cmd.TextureId)));
      if (cmd.TextureId != fontTexture) {
        draw(textured_, cmd, cmd.IdxOffset, cmd.ElemCount);
        continue;
      }
      // Runs of whole triangles, each drawn with the program its corners need, in order.
      const ImDrawIdx* idx = list.IdxBuffer.Data + cmd.IdxOffset;
      const ImDrawVert* vtx = list.VtxBuffer.Data + cmd.VtxOffset;
      unsigned start = 0;
      bool runFlat = false;
      // With triangles flat, flat, textured, flat (12 indices), i = 6 draws indices 0 to 5 flat, i
      // = 9 draws 6 to 8 textured, and the call after the loop draws 9 to 11 flat. The last run
      // has no change after it to trigger its drawing.
      for (unsigned i = 0; i < cmd.ElemCount; i += 3) {
        const bool flat = Flat(vtx[idx[i]], white) && Flat(vtx[idx[i + 1]], white) &&
                          Flat(vtx[idx[i + 2]], white);
        if (i == 0) {
          runFlat = flat;
        } else if (flat != runFlat) {
          draw(runFlat ? flat_ : textured_, cmd, cmd.IdxOffset + start, i - start);
          start = i;
          runFlat = flat;
        }
      }
      if (cmd.ElemCount > start) {
        draw(runFlat ? flat_ : textured_, cmd, cmd.IdxOffset + start, cmd.ElemCount - start);
      }
    }
  }
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

}  // namespace sb
