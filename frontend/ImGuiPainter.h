// Paints a draw list (DrawList.h) with Dear ImGui's draw lists and renders
// them through an SDL_Renderer, so it runs on any display, a virtual one
// without a GPU included. ImGui is used only as a painter: the game's input
// goes through InputMapper, never through ImGui.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frontend/DrawList.h"
#include "frontend/TextLayout.h"

struct SDL_Renderer;
struct SDL_Texture;
struct ImGuiContext;
struct ImFont;

namespace fw {

class ImGuiPainter {
 public:
  // A missing font file is not fatal: texts fall back to ImGui's small
  // built-in font and `warning` says what to install. Null (with `error`)
  // when the renderer cannot hold the font texture.
  static std::unique_ptr<ImGuiPainter> create(SDL_Renderer* renderer, const std::string& fontPath, std::string& warning,
                                              std::string& error);
  ~ImGuiPainter();
  ImGuiPainter(const ImGuiPainter&) = delete;
  ImGuiPainter& operator=(const ImGuiPainter&) = delete;

  // Draws the commands onto the renderer's target of width x height pixels.
  void paint(const std::vector<DrawCommand>& commands, int width, int height);
  // The font texts are drawn in: the drawer fits texts with it.
  const ImFont& font() const { return *font_; }

 private:
  explicit ImGuiPainter(SDL_Renderer* renderer) : renderer_(renderer) {}
  void render();

  SDL_Renderer* renderer_;
  ImGuiContext* context_ = nullptr;
  SDL_Texture* fontTexture_ = nullptr;
  ImFont* font_ = nullptr;
};

}  // namespace fw
