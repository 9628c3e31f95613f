/*
 * Turns a list of draw commands into pixels on an SDL renderer. create() sets up an ImGui context
 * and uploads its font atlas as a texture. paint() records the commands, in list order, on ImGui's
 * background draw list, so later ones cover earlier ones, and then calls render(), which passes
 * the resulting triangles to SDL. Both work on the painter's own context, which paint() makes
 * current first.
 */
#include "frontend/ImGuiPainter.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace fw {

namespace {

ImU32 packed(const Color& c) {
  auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

ImVec2 corner0(const PixelRect& r) { return {r.x0, r.y0}; }
ImVec2 corner1(const PixelRect& r) { return {r.x1, r.y1}; }

void drawLabel(ImDrawList& list, const ImFont& font, const DrawCommand& c) {
  // The negated test also refuses a NaN size, which `< 1` would let through.
  if (!(c.fontPixels >= 1)) return;
  ImU32 col = packed(c.color);
  std::vector<TextLine> lines = layoutLines(font, c.fontPixels, c.text, c.rect.width());
  float total = c.fontPixels * static_cast<float>(lines.size());
  int column = static_cast<int>(c.align) % 3;  // left, centre, right
  int row = static_cast<int>(c.align) / 3;     // upper, middle, lower
  // y grows downwards here. Two 20-pixel lines in the middle row of a box from 0 to 100 make total
  // 40, so they start at y 30 and 50.
  float y = row == 0 ? c.rect.y0 : row == 1 ? (c.rect.y0 + c.rect.y1 - total) * 0.5f : c.rect.y1 - total;
  float x = c.rect.x0;
  for (const TextLine& l : lines) {
    x = column == 0 ? c.rect.x0 : column == 1 ? (c.rect.x0 + c.rect.x1 - l.width) * 0.5f : c.rect.x1 - l.width;
    const char* text = c.text.data();
    if (l.end > l.begin) list.AddText(&font, c.fontPixels, {x, y}, col, text + l.begin, text + l.end);
    x += l.width;
    y += c.fontPixels;
  }
  // After the loop x is the right end of the last line and y is one line too low, so top steps
  // back up. Empty text still yields one line, which places the caret in an empty field.
  if (c.caret) {
    float w = std::max(1.0f, c.fontPixels * 0.08f);
    float top = y - c.fontPixels;
    list.AddRectFilled({x + w, top}, {x + 2 * w, top + c.fontPixels}, col);
  }
}

}  // namespace

std::unique_ptr<ImGuiPainter> ImGuiPainter::create(SDL_Renderer* renderer, const std::string& fontPath,
                                                   std::string& warning, std::string& error) {
  std::unique_ptr<ImGuiPainter> p(new ImGuiPainter(renderer));
  p->context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(p->context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the game
  io.LogFilename = nullptr;

  p->font_ = addTextFont(*io.Fonts, fontPath, warning);
  unsigned char* pixels = nullptr;
  int w = 0;
  int h = 0;
  // This builds the atlas, so the font has to be added before it.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  p->fontTexture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!p->fontTexture_) {
    error = std::string("Could not make the font texture: ") + SDL_GetError();
    return nullptr;
  }
  SDL_UpdateTexture(p->fontTexture_, nullptr, pixels, w * 4);
  SDL_SetTextureBlendMode(p->fontTexture_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(p->fontTexture_, SDL_ScaleModeLinear);
  io.Fonts->SetTexID(static_cast<ImTextureID>(p->fontTexture_));
  io.Fonts->ClearTexData();
  return p;
}

// Also runs when create() gives up halfway, hence the null checks. The renderer is borrowed and
// must still exist here, because SDL frees a renderer's textures along with it.
ImGuiPainter::~ImGuiPainter() {
  if (context_) ImGui::DestroyContext(context_);
  if (fontTexture_) SDL_DestroyTexture(fontTexture_);
}

void ImGuiPainter::paint(const std::vector<DrawCommand>& commands, int width, int height) {
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1)));
  io.DeltaTime = 1.0f / 60;
  ImGui::NewFrame();
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  for (const DrawCommand& c : commands) {
    if (c.clip.empty()) continue;
    list.PushClipRect(corner0(c.clip), corner1(c.clip), true);
    ImU32 col = packed(c.color);
    switch (c.shape) {
      case DrawShape::Fill: list.AddRectFilled(corner0(c.rect), corner1(c.rect), col, c.rounding); break;
      case DrawShape::Outline: list.AddRect(corner0(c.rect), corner1(c.rect), col, c.rounding, 0, c.thickness); break;
      case DrawShape::Disc:
        // The shorter side sets the disc: a 40 x 20 box gives radius 10.
        list.AddCircleFilled({(c.rect.x0 + c.rect.x1) * 0.5f, (c.rect.y0 + c.rect.y1) * 0.5f},
                             std::min(c.rect.width(), c.rect.height()) * 0.5f, col);
        break;
      case DrawShape::Label: drawLabel(list, *font_, c); break;
    }
    list.PopClipRect();
  }
  ImGui::Render();
  render();
}

// Hands ImGui's triangles to the SDL renderer, one clip rectangle at a time.
void ImGuiPainter::render() {
  const ImDrawData* data = ImGui::GetDrawData();
  if (!data) return;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback || cmd.ElemCount == 0) continue;
      ImVec2 off = data->DisplayPos;
      // ClipRect holds two corners, not a size. Rounding outwards keeps partly covered pixels:
      // 10.4 to 20.2 becomes 10 to 21.
      int x0 = static_cast<int>(std::floor(cmd.ClipRect.x - off.x));
      int y0 = static_cast<int>(std::floor(cmd.ClipRect.y - off.y));
      int x1 = static_cast<int>(std::ceil(cmd.ClipRect.z - off.x));
      int y1 = static_cast<int>(std::ceil(cmd.ClipRect.w - off.y));
      if (x1 <= x0 || y1 <= y0) continue;
      SDL_Rect clip{x0, y0, x1 - x0, y1 - y0};
      SDL_RenderSetClipRect(renderer_, &clip);
      const ImDrawVert* v = list->VtxBuffer.Data + cmd.VtxOffset;
      // Indices count from VtxOffset, so only the vertices after it are offered.
      int count = list->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset);
      constexpr int stride = sizeof(ImDrawVert);
      SDL_RenderGeometryRaw(renderer_, static_cast<SDL_Texture*>(cmd.GetTexID()), &v->pos.x, stride,
                            reinterpret_cast<const SDL_Color*>(&v->col), stride, &v->uv.x, stride, count,
                            list->IdxBuffer.Data + cmd.IdxOffset, static_cast<int>(cmd.ElemCount), sizeof(ImDrawIdx));
    }
  }
  // Lifts the clip, or later drawing on this renderer would stay cut to the last rectangle.
  SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace fw
