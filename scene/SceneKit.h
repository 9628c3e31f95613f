// The layout kit of the screens built in code: the guide's sizes
// (docs/screen.md), boxes that stack into columns and rows or split into a
// grid, so that a page's positions follow from its content, texts that
// shrink to fit, and the nodes every page is made of (panels, boxes,
// pictures, captions, buttons, lists).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/screen/Node.h"
#include "shell/TabTints.h"

namespace fw {

class AppSettings;
class Screen;

// ---------------------------------------------------------------------------
// The palette: every colour the screens built in code choose for
// themselves. Colours the game's rules name (rarities, elements, log lines,
// the welcome text's bars) stay with the code that applies them.
namespace kit {
// Text colours: the main one on dark panels, the one for hints and
// secondary lines, and the one on light faces (gold buttons).
inline constexpr Color kPanelInk = Color::fromBytes(235, 238, 245);
inline constexpr Color kPanelDim = Color::fromBytes(170, 178, 196);
inline constexpr Color kDarkInk = Color::fromBytes(20, 22, 30);
// Faces, from the darkest up: the well of a bar or a list, a page or a bar
// along the screen, a row or card or slot on a page, a dialog or a panel
// laid over a page.
inline constexpr Color kWell = Color::fromBytes(16, 18, 24);
inline constexpr Color kPageFace = Color::fromBytes(30, 35, 48);
inline constexpr Color kCardFace = Color::fromBytes(40, 46, 62);
inline constexpr Color kDialogFace = Color::fromBytes(48, 55, 78);
// The rows of the boards and the duel slots, a step lighter than a card.
inline constexpr Color kRowFace = Color::fromBytes(56, 63, 82);
// Buttons that act: gold with dark ink; or a deep gold where the label is
// light, dark enough that a light ink reads on it: the buttons whose labels
// the game colours white or green (the quests' claims, the automation
// buttons) and the toggles with a caption on them.
inline constexpr Color kButtonFace = Color::fromBytes(220, 190, 110);
inline constexpr Color kDeepButtonFace = Color::fromBytes(110, 85, 30);
// The greyed face, blue-grey with light ink, which only a control that does
// nothing now wears (showActing gives it), since a greyed gold face no
// longer reads.
inline constexpr Color kGreyedFace = Color::fromBytes(70, 82, 112);
// The brighter gold of the open tab's button, which the title, the marks and
// the skill panel's buttons share, and the gold of a gold count.
inline constexpr Color kAccent = kOpenTabTint;
inline constexpr Color kGoldInk = Color::fromBytes(240, 200, 60);
// The bars' fills.
inline constexpr Color kHpFill = Color::fromBytes(200, 52, 52);
inline constexpr Color kMpFill = Color::fromBytes(52, 110, 210);
inline constexpr Color kCastFill = Color::fromBytes(120, 200, 120);
inline constexpr Color kTimeFill = Color::fromBytes(240, 200, 80);
inline constexpr Color kExpFill = Color::fromBytes(120, 80, 180);
// Under white texts laid over pictures of any colour (an item cell's tier
// and rating): dark enough that they read on any rarity.
inline constexpr Color kTextBand = Color::fromBytes(12, 14, 20, 160);
// The faces one page gives a state no other page shows:
// - the jewels' violet of their sockets (the marks on a cell, the socket
//   holders, the lock);
// - the green of an exploring card with a pet sent out, dark enough that the
//   card's light texts read on it;
// - the brown of the skill slots that take active cards, unlike the support
//   slots (rows), so that the player sees where each kind of card goes;
// - the title screen's banner, bluer than any panel: the one face there
//   meant to stand out from the page behind it.
inline constexpr Color kSocketFace = Color::fromBytes(70, 60, 100);
inline constexpr Color kSentFace = Color::fromBytes(40, 90, 50);
inline constexpr Color kActiveSlotFace = Color::fromBytes(70, 58, 40);
inline constexpr Color kBannerFace = Color::fromBytes(52, 66, 96);
// The talent tree: the connectors, a step below the nodes' faces, and a
// node's art strip, a grey of its own until the node is taken.
inline constexpr Color kTreeLink = Color::fromBytes(70, 78, 98);
inline constexpr Color kTreeArt = Color::fromBytes(120, 130, 150);
// The HUD's icons: the tints of the charges (frenzy, armour, power) and of
// the status icons.
inline constexpr Color kFrenzyTint = Color::fromBytes(240, 120, 60);
inline constexpr Color kArmourTint = Color::fromBytes(150, 160, 180);
inline constexpr Color kPowerTint = Color::fromBytes(120, 160, 255);
inline constexpr Color kStatusTint = Color::fromBytes(230, 230, 120);
// The top level's number is known by its colour (the welcome text and the
// defeat message point the player at the pink number): a pink light enough
// to read on the field's plate.
inline constexpr Color kTopLevelInk = Color::fromBytes(255, 130, 205);
}  // namespace kit

// ---------------------------------------------------------------------------
// The guide's sizes, in canvas units.
namespace kit {
inline constexpr float kMargin = 24;  // inside a panel
inline constexpr float kGap = 12;     // between neighbours; rows of a list
inline constexpr float kButtonHeight = 72;
inline constexpr float kButtonMinWidth = 120;
inline constexpr float kCloseSide = 96;  // a dialog's close button (X)
inline constexpr int32_t kMinText = 22;  // the smallest text, and how far a text shrinks
inline constexpr int32_t kSmallText = 26;
inline constexpr int32_t kBodyText = 32;
inline constexpr int32_t kHeading = 44;
// The dense pages (the town, the items and maps, the skill slots, the
// trade and craft panels, the combat tab's lists) show many short rows at
// once: their body text and small print sit at the guide's small range, 28
// and 24, as do the small print of the HUD, the tab bar and the tooltip.
inline constexpr int32_t kDenseBodyText = 28;
inline constexpr int32_t kDenseSmallText = 24;
// Where the guide's ranges leave room beside those:
// - the foot of the body range, for the labels of buttons set side by side
//   along a bar or a row (the top bar, the skills tab's owners, a list
//   row's FIGHT), the MP value, the charges' counts and the log's lines;
// - its top, for the dialogs' texts and buttons (the page buttons, the quit
//   menu, the help, the shop) and the bars' values;
// - between body text and headings, the line that leads a small dialog or
//   an area: a message box's message, a dialog's one question or choice
//   and its answer, the vitals' captions and the HP value;
// - the foot of the headings' range: a page's or a panel's title and the
//   labels of large buttons (the combat tab's mode cards, a message box's
//   OK, a dialog's X);
// - the game's name on the title and login screens, the one text larger
//   than a heading.
inline constexpr int32_t kRowText = 30;
inline constexpr int32_t kDialogText = 34;
inline constexpr int32_t kLeadText = 36;
inline constexpr int32_t kTitleText = 40;
inline constexpr int32_t kLogoText = 96;
// The top level reached, on the field: one of the HUD's big numbers.
inline constexpr int32_t kLevelNumber = 52;
// A panel laid over part of a page (not a dialog) closes with a smaller X,
// so that it does not take a row of its own.
inline constexpr float kPanelCloseSide = 72;
// A button's label keeps this far inside its face, clear of the frame the
// window draws round it, however far it shrinks.
inline constexpr float kLabelInset = 6;
}  // namespace kit

// A rectangle in a parent's units: centre and size, as nodes are placed.
struct Box {
  Vec2 at;
  Vec2 size;
  constexpr float left() const { return at.x - size.x / 2; }
  constexpr float right() const { return at.x + size.x / 2; }
  constexpr float top() const { return at.y + size.y / 2; }
  constexpr float bottom() const { return at.y - size.y / 2; }
  // The box with `d` taken off every side.
  constexpr Box inset(float d) const { return {at, {size.x - 2 * d, size.y - 2 * d}}; }
  // From its edges.
  static constexpr Box spanning(float left, float bottom, float right, float top) {
    return {{(left + right) / 2, (bottom + top) / 2}, {right - left, top - bottom}};
  }
};

// The inside of a node of that size, in its own units, less the margins.
constexpr Box innerBox(Vec2 size, float margin = kit::kMargin) { return Box{{0, 0}, size}.inset(margin); }

// ---------------------------------------------------------------------------
// The game screen's tabs (scene/GameSceneTabs.cpp): six panels of kTabSize, one
// over another at kTabAt on the canvas. The strip along a tab's top is
// where the loot icons come to rest, so every tab lays its content out in
// tabContent(), whose top, kTabContentTop, lies below that strip.
namespace kit {
inline constexpr Vec2 kTabAt{0, -520};
inline constexpr Vec2 kTabSize{1080, 660};
// In a tab's units. GameScene.cpp checks it against where the icons rest.
inline constexpr float kTabContentTop = 250;
}  // namespace kit

// Where a tab's content lies, in the tab's units: inside its margins, below
// the loot strip.
constexpr Box tabContent() {
  return Box::spanning(-kit::kTabSize.x / 2 + kit::kMargin, -kit::kTabSize.y / 2 + kit::kMargin,
                       kit::kTabSize.x / 2 - kit::kMargin, kit::kTabContentTop);
}
// The row of page buttons along the top of a tab's content, and the pages
// below it.
constexpr Box tabButtonRow() {
  const Box c = tabContent();
  return Box::spanning(c.left(), c.top() - kit::kButtonHeight, c.right(), c.top());
}
constexpr Box tabPages() {
  const Box c = tabContent();
  return Box::spanning(c.left(), c.bottom(), c.right(), tabButtonRow().bottom() - kit::kGap);
}

// Cuts a box into slots one after another with a gap between: a column from
// the top down, or a row from the left to the right. Each slot takes the
// whole breadth across the axis.
class Stack {
 public:
  static Stack column(Box area, float gap = kit::kGap) { return Stack(area, true, gap); }
  static Stack row(Box area, float gap = kit::kGap) { return Stack(area, false, gap); }
  // The next slot, `length` long along the axis.
  Box next(float length);
  // The same, but taken from the far end (the bottom of a column, the
  // right of a row), so that a footer or a closing button can be placed
  // first.
  Box last(float length);
  // What the slots taken so far leave.
  Box rest() const;
  // `n` slots of equal length, gaps between, filling the rest.
  std::vector<Box> split(int32_t n);

 private:
  Stack(Box area, bool column, float gap) : area_(area), column_(column), gap_(gap) {}
  Box area_;
  bool column_;
  float gap_;
  float used_ = 0;     // from the near end, gaps included
  float usedFar_ = 0;  // from the far end
};

// Cell `index` (row by row) of a grid of `columns` x `rows` cells filling
// `area`, `gap` apart.
Box gridCell(const Box& area, int32_t columns, int32_t rows, int32_t index, float gap = kit::kGap);

// Places a node at a box.
void place(Node& n, const Box& b);

// Best fit: the text shrinks to fit its rectangle, down to `minSize`.
Text& shrinkToFit(Text& t, int32_t minSize = kit::kMinText);

// ---------------------------------------------------------------------------
// Nodes.

// A node at `pos` of `size` in its parent's units, appended as the last child.
Ref<Node> addNode(Node& parent, std::string name, Vec2 pos, Vec2 size);
inline Ref<Node> addNode(Node& parent, std::string name, const Box& b) {
  return addNode(parent, std::move(name), b.at, b.size);
}
// A coloured rectangle.
Ref<Node> addBox(Node& parent, std::string name, Vec2 pos, Vec2 size, Color face);
// A panel: a coloured rectangle with a canvas group, shown.
Ref<Node> addPanel(Node& parent, std::string name, Vec2 pos, Vec2 size, Color face);
// A picture that lets touches through.
Ref<Node> addPicture(Node& parent, std::string name, Vec2 pos, Vec2 size, Sprite sprite, Color tint = Color::white);
// Gives n a text component and returns it.
Text& addLabel(Node& n, std::string text, int32_t fontSize, Color color, TextAlign align = TextAlign::MiddleCenter);
// A text that lets touches through to what lies beneath.
Ref<Node> addCaption(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string text, int32_t fontSize,
                     TextAlign align = TextAlign::MiddleCenter, Color color = kit::kPanelInk);
// Black or white ink, whichever reads better on `face`.
Color inkOn(Color face);
// A button with a coloured face and a centred "Label" child, in the ink
// that reads on the face, that lets touches through to the button. The
// label shrinks to fit the button down to the minimum.
Ref<Node> addTextButton(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string caption, Color face,
                        int32_t fontSize = 44);
// addTextButton that runs `onClick` when tapped.
Ref<Node> addPressButton(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string caption, Color face,
                         int32_t fontSize, std::function<void()> onClick);
// A text button that acts now wears `face` and takes input; one that can do
// nothing now takes none and wears the kit's greyed face, which the window
// draws at half alpha with its label, so that the two read apart at a glance.
// The button keeps both looks (shell/ActingFace.h), so that the game's code
// that later makes it act or not (setActing) gives it the matching one.
void showActing(Node& button, bool acts, Color face);
// A dialog's title row: along its top inside its margins, as high as its
// close button.
Box dialogHead(Vec2 size);
// Its title: across the title row, centred between room for the close
// button (X) at the right and as much on the left.
Box dialogTitleBox(Vec2 size);
// Where a dialog of that size keeps its close button (X): the right end of
// its title row.
Box dialogCloseBox(Vec2 size);
// A dialog's close button (X), "Close", kit::kCloseSide square at the right
// of its title row; the back key presses it as a tap would.
Ref<Node> addCloseButton(Node& dialog, std::function<void()> onClick);
// A vertical list of rows (ScrollList), `columns` to a line, `spacing`
// apart; a face when `face` is not transparent.
Ref<Node> addList(Node& parent, std::string name, Vec2 pos, Vec2 size, int32_t columns = 1, float spacing = kit::kGap,
                  Color face = {});
// A long text in a list of its own, so that it scrolls: the list `name` at
// `box` and in it the text "Text", `textHeight` high, upper left, shrinking
// to fit. Returns the text.
Ref<Node> addScrollingText(Node& parent, std::string name, const Box& box, float textHeight, int32_t fontSize);
// A panel drawn at `renderLayer` among its siblings, closed (transparent,
// letting touches through) until something shows it.
Ref<Node> addClosedPanel(Node& parent, std::string name, Vec2 pos, Vec2 size, Color face, int32_t renderLayer);
// Closes a panel: transparent and not taking input.
void closePanelNode(Node& n);
// A square holder of one item cell, a one-column list that centres it; its
// own tap, when given, is the holder's.
Ref<Node> addCellHolder(Node& parent, std::string name, Vec2 pos, float side, Color face,
                        std::function<void()> onClick);
// A dimmed layer over the whole canvas, appended to the root and drawn over
// every sibling of a lower render layer. It catches every touch, so nothing
// beneath reacts while it is open.
Ref<Node> addOverlay(Screen& screen, std::string name, int32_t renderLayer);

// ---------------------------------------------------------------------------
// Parts of a page that follow the game's state. Each is checked in its first
// frame and again at each change of what it reads, whoever makes it: a tap,
// or the game's own code (a tab switch that closes a page, a load). Nothing
// is asked in the frames between.

// What such a part reads: the nodes whose change it follows (each shown or
// hidden, destroyed, a child of it added, removed, shown or hidden, or its
// text written), and the app's display settings (the frame rate and the
// quality), which no node shows. Each part also reads again at every
// change of the game's state that the game announces on the screen
// (Screen::noteStateChanged: a load, a research, a reveal, a reset), so
// that one reading a saved flag needs no node for it. A node to follow
// that does not exist is a fault of the scene: showWhile throws
// ScreenError.
struct Follows {
  std::vector<Ref<Node>> nodes;
  AppSettings* display = nullptr;
};

// Runs `update` in `n`'s first frame and again at each change of what it
// follows: for a part whose text or place follows the game's state.
void followState(Node& n, std::function<void()> update, Follows follows);

// Shows `n` while `when()` holds: `n` gets a canvas group whose transparency
// this switches; it takes no touches.
void showWhile(Node& n, std::function<bool()> when, Follows follows);

// Shows the holder of what was last made (a crafted piece or map) only
// while it holds it, so that no empty cell stands beside the craft button
// before a craft or once the piece has gone back to its list.
void showWhileHolding(Node& holder);

// A page is open: there, active and not transparent.
bool pageOpen(const Ref<Node>& page);
// Of pages laid one over another in child order, page `index` is the one in
// front: open, with none of those after it open.
bool pageInFront(const Array<Ref<Node>>& pages, int32_t index);

// A line of its own that says what a panel or list will hold and how to get
// it, shown while `empty()` holds.
Ref<Node> addEmptyNote(Node& parent, std::string name, const Box& box, std::string text, std::function<bool()> empty,
                       Follows follows);

// A row of page buttons: each button with whether its page is open and
// what that reads. The open page's button is marked by a bar along its
// foot, beneath its label, in the label's ink. A button that does not
// exist throws ScreenError, as a node to follow does.
struct PageMark {
  Ref<Node> button;
  std::function<bool()> open;
  Follows follows;
};
void markOpenPage(const std::vector<PageMark>& row);
// The common row: button i opens page i alone.
void markOpenPage(const std::vector<Ref<Node>>& buttons, const std::vector<Ref<Node>>& pages);

// ---------------------------------------------------------------------------
// What a page says of a node beyond its looks, which the layout check reads
// (tests/support/LayoutCheck.h):
// - a part of a decision: the choices, costs or figures a player weighs
//   there, in view at the window's first size without scrolling, with all
//   it holds;
// - a guidance line: a line that an event shows, which keeps clear of the
//   controls and of every other guidance line shown with it.
class LayoutRole final : public Behaviour {
 public:
  enum class Kind { Decision, Guidance };
  explicit LayoutRole(Kind k) : kind(k) {}
  std::unique_ptr<Behaviour> clone(const CloneMap&) const override { return std::make_unique<LayoutRole>(kind); }
  const Kind kind;
};
void markDecision(Node& n);
void markGuidance(Node& n);
// Whether `n` or a node it lies in has that role.
bool hasLayoutRole(const Node& n, LayoutRole::Kind kind);

// ---------------------------------------------------------------------------
// A box cut about its centre to a width or a height: a row's slot as high
// as a button, a slot of a page's column as wide as its rows.
constexpr Box withWidth(const Box& b, float width) { return {b.at, {width, b.size.y}}; }
constexpr Box withHeight(const Box& b, float height) { return {b.at, {b.size.x, height}}; }
// The box with `dx` taken off its left and right and `dy` off its top and
// bottom.
constexpr Box insetBy(const Box& b, float dx, float dy) { return {b.at, {b.size.x - 2 * dx, b.size.y - 2 * dy}}; }

// A check box's rectangle holds its box, kCheckPart wide at its left (a
// square as high as the rectangle, where that is more), and right of it
// its label: checkLabel(rectangle) is the label's place, and
// checkBoxWidth(caption, height) the width of a rectangle of that height
// whose label is as wide as the caption needs at the dense pages' small
// print (14 units a letter); one as high as the guide's buttons is at least
// as wide as theirs.
namespace kit {
inline constexpr float kCheckPart = 44;
}  // namespace kit
inline float checkPart(float height) { return height > kit::kCheckPart ? height : kit::kCheckPart; }
inline Box checkLabel(const Box& box) {
  Stack across = Stack::row(box, 0);
  across.next(checkPart(box.size.y));
  return across.rest();
}
inline float checkBoxWidth(const std::string& caption, float height = kit::kCheckPart) {
  const float width = checkPart(height) + 8 + 14 * static_cast<float>(caption.size());
  return height >= kit::kButtonHeight && width < kit::kButtonMinWidth ? kit::kButtonMinWidth : width;
}

}  // namespace fw
