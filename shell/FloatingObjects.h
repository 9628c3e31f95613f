// The short-lived objects of the combat screen: floating texts and flying
// loot icons, both pooled by UIController, and the camera shake.
#pragma once

#include "platform/routines/Scheduler.h"
#include "platform/screen/Node.h"
#include "shell/Vec3.h"

namespace fw {

class Game;

// Objects move in the engine's world units; one world unit is this many
// canvas units, on the combat layer and for the camera alike.
inline constexpr float kCanvasUnitsPerWorldUnit = 100;
inline constexpr Vec2 kWorldUnitInCanvas{kCanvasUnitsPerWorldUnit, kCanvasUnitsPerWorldUnit};

// What a floating text is, given by its caller: it says how the text's
// position reads, on which layer it shows and how it looks.
enum class FloatingKind : uint8_t {
  // A number or a short note of the battle, at a point of the combat layer.
  Combat,
  // A notice at the game controller's message place `floatextpos`, a point
  // of the canvas (at the field's foot).
  Notice,
  // A notice at the game controller's screen message point, in pixels of
  // the screen from its bottom-left corner; it drifts in those pixels too.
  ScreenNotice,
};

// One floating text: it drifts along `direction` for about 0.7 s of real
// time and then goes back to its pool. A unit of its drift is
// `canvasUnits` of the canvas along each axis: a world unit on the combat
// layer and for the floating messages, a screen pixel for a notice placed
// in the screen's pixels.
class CombatText final : public Behaviour {
 public:
  explicit CombatText(Game& game) : game_(game) {}

  float speed = 0;
  Vec3 direction;
  float fadeTime = 0;  // kept, not used
  Vec2 canvasUnits = kWorldUnitInCanvas;
  FloatingKind kind = FloatingKind::Combat;

  void Initialize(float speed, Vec3 direction, float fadeTime, Vec2 canvasUnits = kWorldUnitInCanvas);
  // One frame of drift.
  void move(float dt);

 private:
  Routine life();
  Game& game_;
};

// A loot icon flies from kLootIconStart on the combat layer, sinking by
// kLootIconSink (its direction's y, times the floating objects' speed)
// while it flies, for kLootFlightShortest to kLootFlightLongest seconds.
inline constexpr Vec3 kLootIconStart{0, -900, 0};
inline constexpr float kLootIconSink = 0.01f;
inline constexpr float kLootFlightShortest = 0.4f;
inline constexpr float kLootFlightLongest = 1.2f;
// The speed UIController gives the floating texts and loot icons.
inline constexpr float kFloatingSpeed = 30;

// One loot icon: it flies, rests for `seconds`, then goes back to its pool.
class lootDropIcon final : public Behaviour {
 public:
  explicit lootDropIcon(Game& game) : game_(game) {}

  float speed = 0;
  Vec3 direction;
  float fadeTime = 0;  // kept, not used
  float seconds = 5;

  void Initialize(float speed, Vec3 direction, float fadeTime);

 private:
  Routine flight();
  Routine rest();
  Game& game_;
};

// Shakes the camera a little every frame while `sprite` shows (its own
// transparency above 0 and active), and puts it back once it stops showing.
class ShakeCam final : public Behaviour {
 public:
  explicit ShakeCam(Game& game) : game_(game) {}
  ~ShakeCam() override;

  Vec3 originalCamPosition;  // world units
  float shakeAmt = 0;
  Ref<Node> sprite;

  void onFirstEnable() override;
  void onDestroy() override;
  void camShakeOnHit();
  void CameraShake();
  void StopShaking();

 private:
  void update();
  Game& game_;
  bool listening_ = false;
  // The owner of the repeating shakes, apart from the stops, so that a stop
  // cancels the shakes only.
  char shakes_ = 0;
};

}  // namespace fw
