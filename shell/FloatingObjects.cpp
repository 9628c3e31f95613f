/*
 * Runs the texts and loot icons that float over the battle, and the camera's shake. Both kinds of
 * floating node come from queues that grow when empty: a create call takes a node, places it and
 * starts its routine, and the end of that routine puts it back inactive. Loot icons move inside
 * their own routine, whereas texts move only when moveFloatingTexts is called. The shake works
 * apart from the pools, watching a sprite on every update and jolting the camera while it shows.
 */
#include "shell/FloatingObjects.h"

#include "platform/core/Random.h"
#include "platform/screen/Screen.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

namespace {

// Nodes added each time a queue is found empty; the pools here grow and never shrink.
constexpr int kPoolStep = 25;

// A pooled node still has the position its last flight ended at, so placement, scale and turn are
// all reset before reuse.
void placeFresh(Node& n, Vec2 position) {
  n.setScale(1, 1);
  n.setPosition(position.x, position.y);
  n.setRotationY(0);
}

// Speed times dt gives a distance in the direction's own units, and canvasUnits turns it into
// canvas units for each axis. Screen notices pass their own factors in place of the world's.
void drift(Node& n, Vec3 direction, float speed, float dt, Vec2 canvasUnits = kWorldUnitInCanvas) {
  Vec2 p = n.position();
  n.setPosition(p.x + direction.x * speed * dt * canvasUnits.x, p.y + direction.y * speed * dt * canvasUnits.y);
}

// A missing toggle counts as off, and then neither texts nor loot icons are made.
bool battleTextOn(const UIController& ui) {
  return ui.battletext && ui.battletext->toggle() && ui.battletext->toggle()->isOn();
}

}  // namespace

// ---------------------------------------------------------------------------
// Floating text

void CombatText::Initialize(float s, Vec3 d, float f, Vec2 units) {
  // Called on every reuse, since each life routine ends by returning the text to the pool.
  speed = s;
  direction = d;
  fadeTime = f;
  canvasUnits = units;
  game_.scheduler().start(&node(), life(), 0, "CombatText");
}

void CombatText::move(float dt) { drift(node(), direction, speed, dt, canvasUnits); }

Routine CombatText::life() {
  // Progress reaches 1 after about 0.7 seconds of the scheduler's time, whatever speed the text
  // drifts at.
  const float rate = 1.0f / 0.7f;
  float progress = 0;
  for (;;) {
    progress += rate * game_.scheduler().deltaTime();
    co_await nextFrame();
    if (progress >= 1) break;
  }
  game_.uiController().combatPoolAdd(node().shared_from_this());
}

// ---------------------------------------------------------------------------
// Loot icon

void lootDropIcon::Initialize(float s, Vec3 d, float f) {
  speed = s;
  direction = d;
  fadeTime = f;
  game_.scheduler().start(&node(), flight(), 0, "lootDropIcon");
}

Routine lootDropIcon::flight() {
  UIController& ui = game_.uiController();
  if (ui.slashhit1 && ui.slashhit1->particles()) ui.slashhit1->particles()->play(true);
  // Rolled for each icon, so icons dropped together do not all land at once.
  const float duration = game_.random().RangeFloat(kLootFlightShortest, kLootFlightLongest);
  const float rate = 1.0f / duration;
  float progress = 0;
  for (;;) {
    const float dt = game_.scheduler().deltaTime();
    drift(node(), direction, speed, dt);
    progress += rate * dt;
    co_await nextFrame();
    if (progress >= 1) break;
  }
  // The icon stays active and still while rest() waits, and only then goes back to the pool.
  game_.scheduler().start(&node(), rest(), 0, "lootDropIconRest");
  // The emission stops, whatever other icons are still flying.
  if (ui.slashhit1 && ui.slashhit1->particles()) ui.slashhit1->particles()->stop(true);
}

Routine lootDropIcon::rest() {
  co_await waitSeconds(seconds);
  game_.uiController().lootIconPoolAdd(node().shared_from_this());
}

// ---------------------------------------------------------------------------
// Camera shake

ShakeCam::~ShakeCam() {
  // onDestroy clears the flag, so the scheduler is told to forget both owners only once, whichever
  // of the two runs first.
  if (listening_) {
    game_.scheduler().forgetOwner(this);
    game_.scheduler().forgetOwner(&shakes_);
  }
}

void ShakeCam::onFirstEnable() {
  Vec2 camera = game_.screen().cameraPosition();
  // Kept in world units, so StopShaking multiplies by the same factor to get back to the canvas
  // position. It is read only here: a camera moved later is still returned to this point.
  originalCamPosition = {camera.x / kCanvasUnitsPerWorldUnit, camera.y / kCanvasUnitsPerWorldUnit, 0};
  listening_ = true;
  game_.scheduler().onUpdate(this, [this](float) { update(); });
}

void ShakeCam::onDestroy() {
  if (!listening_) return;
  listening_ = false;
  game_.scheduler().forgetOwner(this);
  game_.scheduler().forgetOwner(&shakes_);
}

void ShakeCam::update() {
  if (sprite && sprite->activeInHierarchy() && panelAlpha(sprite) > 0) camShakeOnHit();
}

void ShakeCam::camShakeOnHit() {
  shakeAmt = 0.02f;
  // The jolts run under &shakes_, an owner of their own, so that StopShaking can cancel them by
  // owner apart from the update listener and pending stop held under this.
  game_.scheduler().invokeRepeating(&shakes_, 0, 0.01f, [this] { CameraShake(); });
  game_.scheduler().invoke(this, 0.05f, [this] { StopShaking(); });
}

void ShakeCam::CameraShake() {
  if (!(shakeAmt > 0)) return;
  const float v = game_.random().RangeFloat(0, 1);
  // Maps a roll of 0 to 1 onto -shakeAmt to +shakeAmt: with 0.02, a roll of 0.75 gives 0.01. Both
  // axes get the same offset, so the camera moves along a diagonal. Each jolt adds to the current
  // position, and only StopShaking takes the sum away.
  const float offset = v * shakeAmt * 2 - shakeAmt;
  Vec2 camera = game_.screen().cameraPosition();
  game_.screen().setCameraPosition(
      {camera.x + offset * kCanvasUnitsPerWorldUnit, camera.y + offset * kCanvasUnitsPerWorldUnit});
}

void ShakeCam::StopShaking() {
  game_.scheduler().cancelInvokes(&shakes_);
  game_.screen().setCameraPosition(
      {originalCamPosition.x * kCanvasUnitsPerWorldUnit, originalCamPosition.y * kCanvasUnitsPerWorldUnit});
}

// ---------------------------------------------------------------------------
// The pools

void UIController::combatPoolGrow() {
  if (!combatLayer || combatTextTemplate.empty()) return;
  for (int i = 0; i < kPoolStep; ++i) {
    Ref<Node> obj = game.screen().instantiate(combatTextTemplate, *combatLayer, true);
    if (!obj->getBehaviour<CombatText>()) obj->addBehaviour<CombatText>(game);
    // Lists every text ever grown, whether queued or in flight, for moveFloatingTexts to walk.
    // Loot icons need no such list.
    combatTexts_.push_back(obj->getBehaviour<CombatText>());
    combatPoolAdd(obj);
  }
}

// The pools share this by passing their own queue and grow method. The node comes out active; null
// means that growing added nothing, and callers must check for it.
Ref<Node> UIController::takeFrom(std::deque<Ref<Node>>& queue, void (UIController::*grow)()) {
  if (queue.empty()) (this->*grow)();
  if (queue.empty()) return nullptr;  // no layer or template to grow from
  Ref<Node> obj = std::move(queue.front());
  queue.pop_front();
  obj->setActive(true);
  return obj;
}

void UIController::putBack(std::deque<Ref<Node>>& queue, const Ref<Node>& obj) {
  obj->setActive(false);
  queue.push_back(obj);
}

Ref<Node> UIController::combatPoolGet() { return takeFrom(combatTextQueue, &UIController::combatPoolGrow); }
void UIController::combatPoolAdd(const Ref<Node>& obj) { putBack(combatTextQueue, obj); }

void UIController::lootIconPoolGrow() {
  if (!combatLayer || lootIcon.empty()) return;
  for (int i = 0; i < kPoolStep; ++i) {
    Ref<Node> obj = game.screen().instantiate(lootIcon, *combatLayer, true);
    if (!obj->getBehaviour<lootDropIcon>()) obj->addBehaviour<lootDropIcon>(game);
    lootIconPoolAdd(obj);
  }
}

Ref<Node> UIController::lootIconPoolGet() { return takeFrom(lootIconQueue, &UIController::lootIconPoolGrow); }
void UIController::lootIconPoolAdd(const Ref<Node>& obj) { putBack(lootIconQueue, obj); }

void UIController::moveFloatingTexts(float dt) {
  // Queued texts are inactive and are skipped, so only those in flight move.
  for (CombatText* t : combatTexts_)
    if (t->node().activeSelf()) t->move(dt);
}

void UIController::CreateCombatText(const std::string& inputCombatText, Vec3 TextPosition, Vec3 Textdirection,
                                    int32_t Textsize, Color color, FloatingKind kind) {
  if (!battleTextOn(*this)) return;
  Ref<Node> obj = combatPoolGet();
  if (!obj) return;
  const GameController& gc = game.gameController();
  Node* layer = combatLayer.get();
  Vec2 at{TextPosition.x, TextPosition.y};
  Vec2 units = kWorldUnitInCanvas;
  // The screen's message point, read as what it is: pixels of the screen
  // from its bottom-left corner, the same point of the canvas (which the
  // screen shows whole), its drift in those pixels too. On the combat
  // layer, whose origin is its centre, it would lie far above the canvas.
  if (kind == FloatingKind::ScreenNotice && gc.screenWidth > 0 && gc.screenHeight > 0) {
    // The scale maps the screen's width and height onto the canvas, and subtracting half the
    // canvas moves the origin to its centre: a point at half the screen's width gets x = 0, one at
    // its left edge -canvasWidth / 2.
    units = {Screen::canvasWidth / gc.screenWidth, Screen::canvasHeight / gc.screenHeight};
    at = {TextPosition.x * units.x - Screen::canvasWidth / 2, TextPosition.y * units.y - Screen::canvasHeight / 2};
  }
  const bool notice = kind != FloatingKind::Combat;
  if (notice) {
    // Notices raised while input is being dispatched or the game is loading go to the answer
    // layer. Without one they fall back to the notice layer, then to the combat layer.
    const bool answers = game.screen().dispatching() || gameLoading;
    layer = answers && answerLayer ? answerLayer.get() : noticeLayer ? noticeLayer.get() : layer;
  }
  // A pooled text may still hang on the layer of its last use, so combat texts are moved back here
  // too. The position is set afterwards, as it counts from the new parent.
  if (layer && obj->parent() != layer) obj->setParent(layer, false);
  placeFresh(*obj, at);
  CombatText& life = *obj->getBehaviour<CombatText>();
  life.kind = kind;
  life.Initialize(speed, Textdirection, fadeTime, units);
  Text& label = obj->text() ? *obj->text() : obj->addText();
  label.setText(inputCombatText);
  label.color = color;
  label.fontSize = Textsize;
  // A pooled text may have been a notice before.
  label.plate = notice ? noticePlate : Color{};
}

void UIController::CreateLootIcon(Vec3 TextPosition, Vec3 Textdirection, int32_t lootSprite) {
  if (!battleTextOn(*this)) return;
  Ref<Node> obj = lootIconPoolGet();
  if (!obj) return;
  placeFresh(*obj, {TextPosition.x, TextPosition.y});
  obj->getBehaviour<lootDropIcon>()->Initialize(speed, Textdirection, fadeTime);
  Image& image = obj->image() ? *obj->image() : obj->addImage();
  // An index outside the array leaves the icon with the sprite it already had, which on a reused
  // icon is that of an earlier drop.
  if (lootsprite.inRange(lootSprite)) image.sprite = lootsprite[lootSprite];
  const float r = game.random().RangeFloat(0, 1);
  const float g = game.random().RangeFloat(0, 1);
  const float b = game.random().RangeFloat(0, 1);
  image.color = {r, g, b, 1};  // kit-lint: a loot icon's random tint, opaque
}

}  // namespace fw
