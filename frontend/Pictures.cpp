/*
 * Holds the built-in pictures as code and looks them up by sprite name. Small helpers make single
 * pieces, one function per family assembles them into a frame, and makeCatalogue() files the
 * frames under a name, where the position in the vector is the frame index. findPicture() builds
 * that catalogue on first use and returns pointers into it. In these coordinates y grows upwards,
 * and the order of the pieces matters: backgrounds come first and details such as eyes last.
 */
#include "frontend/Pictures.h"

#include <map>
#include <string>
#include <utility>

namespace fw {

namespace {

using Bits = std::vector<PictureBit>;

constexpr Color rgb(int r, int g, int b, int a = 255) { return Color::fromBytes(r, g, b, a); }

// Takes two opposite corners, lower left then upper right. The default rounding of 0.2 is a share
// of the shorter side.
PictureBit box(float x0, float y0, float x1, float y1, Color c, float round = 0.2f) {
  return {DrawShape::Fill, x0, y0, x1, y1, c, round, 0};
}
PictureBit disc(float cx, float cy, float r, Color c) {
  return {DrawShape::Disc, cx - r, cy - r, cx + r, cy + r, c, 0, 0};
}
// The rounding is fixed at 0.5, so the shape is a circle in a square box and a capsule in a longer
// one.
PictureBit ring(float x0, float y0, float x1, float y1, Color c, float thick) {
  return {DrawShape::Outline, x0, y0, x1, y1, c, 0.5f, thick};
}

// A pair of eyes at height y, apart by gap, with pupils.
void eyes(Bits& b, float y, float gap, float r, Color white = rgb(250, 250, 240), Color pupil = rgb(20, 20, 30)) {
  // Mirrors the pair around x 0.5. With gap 0.13 the eyes sit at 0.37 and 0.63. Each pupil follows
  // its white so that it lies on top, at half the radius and slightly lower, which makes the
  // figure look down a little.
  for (float s : {-1.0f, 1.0f}) {
    b.push_back(disc(0.5f + s * gap, y, r, white));
    b.push_back(disc(0.5f + s * gap, y - r * 0.15f, r * 0.5f, pupil));
  }
}

// The thirteen enemy families, in picture order.
Bits enemy(int i) {
  // The cases assign b as a whole, so eyes(), which appends, has to come after the assignment or
  // its discs would be lost. Figures without an eyes() call draw theirs as plain pieces or have
  // none.
  Bits b;
  switch (i) {
    case 0:  // slime
      // The box and the large disc share one colour, so they merge into a single dome. The paler
      // small disc is a highlight.
      b = {box(0.12f, 0.08f, 0.88f, 0.62f, rgb(90, 200, 110), 0.5f), disc(0.5f, 0.5f, 0.3f, rgb(90, 200, 110)),
           disc(0.36f, 0.55f, 0.07f, rgb(170, 240, 180))};
      eyes(b, 0.42f, 0.13f, 0.07f);
      break;
    case 1:  // bat
      // Two wings first, then the body over their inner ends, then two ears that reach above the
      // body's top at 0.77.
      b = {box(0.02f, 0.45f, 0.36f, 0.75f, rgb(90, 60, 120), 0.4f),
           box(0.64f, 0.45f, 0.98f, 0.75f, rgb(90, 60, 120), 0.4f), disc(0.5f, 0.55f, 0.22f, rgb(70, 45, 95)),
           box(0.38f, 0.72f, 0.45f, 0.88f, rgb(70, 45, 95), 0.3f),
           box(0.55f, 0.72f, 0.62f, 0.88f, rgb(70, 45, 95), 0.3f)};
      eyes(b, 0.58f, 0.08f, 0.05f, rgb(255, 220, 60));
      break;
    case 2:  // goblin
      b = {box(0.28f, 0.05f, 0.72f, 0.5f, rgb(120, 90, 50), 0.3f), disc(0.5f, 0.66f, 0.24f, rgb(110, 170, 70)),
           box(0.08f, 0.62f, 0.3f, 0.74f, rgb(110, 170, 70), 0.5f),
           box(0.7f, 0.62f, 0.92f, 0.74f, rgb(110, 170, 70), 0.5f)};
      eyes(b, 0.7f, 0.09f, 0.05f, rgb(255, 230, 120));
      break;
    case 3:  // skeleton
      // From the bottom up in the list: spine, two ribs, skull. The eye sockets are dark discs
      // without pupils, so eyes() is not used.
      b = {box(0.4f, 0.08f, 0.6f, 0.5f, rgb(225, 225, 210), 0.3f),
           box(0.26f, 0.3f, 0.74f, 0.38f, rgb(225, 225, 210), 0.5f),
           box(0.3f, 0.18f, 0.7f, 0.24f, rgb(225, 225, 210), 0.5f),
           disc(0.5f, 0.7f, 0.2f, rgb(235, 235, 220)),
           disc(0.42f, 0.72f, 0.05f, rgb(30, 30, 30)),
           disc(0.58f, 0.72f, 0.05f, rgb(30, 30, 30))};
      break;
    case 4:  // wolf
      // Seen from the side, facing right, hence a single eye at the end of the list.
      b = {box(0.1f, 0.2f, 0.8f, 0.55f, rgb(130, 130, 140), 0.5f),
           disc(0.78f, 0.6f, 0.17f, rgb(150, 150, 160)),
           box(0.72f, 0.72f, 0.8f, 0.9f, rgb(150, 150, 160), 0.3f),
           box(0.84f, 0.72f, 0.92f, 0.9f, rgb(150, 150, 160), 0.3f),
           box(0.15f, 0.05f, 0.25f, 0.3f, rgb(110, 110, 120), 0.3f),
           box(0.62f, 0.05f, 0.72f, 0.3f, rgb(110, 110, 120), 0.3f),
           disc(0.82f, 0.63f, 0.04f, rgb(255, 210, 60))};
      break;
    case 5:  // spider
      b = {disc(0.5f, 0.42f, 0.24f, rgb(60, 40, 40)), disc(0.5f, 0.68f, 0.13f, rgb(80, 50, 50))};
      // Four legs on either side, starting at y 0.2, 0.32, 0.44 and 0.56, each 0.04 thick.
      for (int l = 0; l < 4; ++l) {
        float y = 0.2f + 0.12f * l;
        b.push_back(box(0.02f, y, 0.3f, y + 0.04f, rgb(60, 40, 40), 0.5f));
        b.push_back(box(0.7f, y, 0.98f, y + 0.04f, rgb(60, 40, 40), 0.5f));
      }
      eyes(b, 0.7f, 0.05f, 0.035f, rgb(255, 60, 60), rgb(120, 0, 0));
      break;
    case 6:  // ghost
      // Alpha 220 of 255 leaves the body slightly see-through. The eyes reverse the usual scheme,
      // with dark blue in place of white.
      b = {box(0.2f, 0.08f, 0.8f, 0.6f, rgb(210, 220, 245, 220), 0.25f),
           disc(0.5f, 0.6f, 0.3f, rgb(210, 220, 245, 220))};
      eyes(b, 0.6f, 0.1f, 0.06f, rgb(40, 50, 90), rgb(10, 10, 30));
      break;
    case 7:  // golem
      // The bright bar is listed last because it lies across the head, which spans 0.62 to 0.92.
      b = {box(0.2f, 0.05f, 0.8f, 0.62f, rgb(140, 120, 100), 0.15f),
           box(0.3f, 0.62f, 0.7f, 0.92f, rgb(160, 140, 115), 0.15f),
           box(0.02f, 0.3f, 0.2f, 0.6f, rgb(120, 100, 85), 0.3f), box(0.8f, 0.3f, 0.98f, 0.6f, rgb(120, 100, 85), 0.3f),
           box(0.38f, 0.74f, 0.62f, 0.8f, rgb(120, 230, 255), 0.5f)};
      break;
    case 8:  // imp
      b = {disc(0.5f, 0.4f, 0.26f, rgb(200, 60, 50)), box(0.3f, 0.62f, 0.38f, 0.85f, rgb(60, 20, 20), 0.4f),
           box(0.62f, 0.62f, 0.7f, 0.85f, rgb(60, 20, 20), 0.4f),
           box(0.72f, 0.1f, 0.95f, 0.16f, rgb(200, 60, 50), 0.5f)};
      eyes(b, 0.45f, 0.1f, 0.06f, rgb(255, 240, 120));
      break;
    case 9:  // serpent
      // A flat coil and an upright neck of one colour form an L, with the head on top and the
      // tongue to its right.
      b = {box(0.05f, 0.08f, 0.75f, 0.24f, rgb(60, 150, 120), 0.5f),
           box(0.55f, 0.08f, 0.72f, 0.62f, rgb(60, 150, 120), 0.5f), disc(0.66f, 0.68f, 0.15f, rgb(80, 170, 130)),
           box(0.78f, 0.64f, 0.95f, 0.67f, rgb(220, 40, 60), 0.5f), disc(0.7f, 0.72f, 0.035f, rgb(250, 230, 80))};
      break;
    case 10:  // mushroom
      b = {box(0.36f, 0.05f, 0.64f, 0.5f, rgb(235, 225, 200), 0.3f),
           box(0.08f, 0.45f, 0.92f, 0.82f, rgb(200, 50, 60), 0.5f), disc(0.3f, 0.68f, 0.07f, rgb(250, 245, 235)),
           disc(0.6f, 0.74f, 0.06f, rgb(250, 245, 235)), disc(0.75f, 0.58f, 0.05f, rgb(250, 245, 235))};
      eyes(b, 0.3f, 0.06f, 0.04f);
      break;
    case 11:  // dark knight
      // The red visor must follow the helmet it crosses. The blade stands to the right and the
      // shield overlaps the body's left edge.
      b = {box(0.28f, 0.05f, 0.72f, 0.58f, rgb(70, 75, 95), 0.15f),
           box(0.32f, 0.58f, 0.68f, 0.9f, rgb(90, 95, 120), 0.3f),
           box(0.36f, 0.72f, 0.64f, 0.76f, rgb(255, 80, 60), 0.5f),
           box(0.76f, 0.15f, 0.82f, 0.85f, rgb(200, 205, 220), 0.3f),
           box(0.06f, 0.18f, 0.3f, 0.55f, rgb(110, 40, 50), 0.25f)};
      break;
    // Stands for index 12, and would also catch an index outside the range.
    default:  // dragon
      b = {box(0.15f, 0.12f, 0.75f, 0.5f, rgb(170, 40, 40), 0.45f),
           disc(0.78f, 0.6f, 0.15f, rgb(190, 50, 45)),
           box(0.25f, 0.45f, 0.55f, 0.85f, rgb(130, 30, 35), 0.3f),
           box(0.02f, 0.15f, 0.2f, 0.24f, rgb(170, 40, 40), 0.5f),
           disc(0.82f, 0.64f, 0.035f, rgb(255, 220, 60)),
           box(0.88f, 0.52f, 0.98f, 0.56f, rgb(255, 160, 40), 0.5f)};
      break;
  }
  return b;
}

// The first three pieces have their coordinates repeated in heroHit(); move one here and the flash
// there no longer covers the figure.
Bits hero() {
  return {box(0.32f, 0.05f, 0.68f, 0.55f, rgb(60, 90, 170), 0.2f),   // body
          box(0.24f, 0.42f, 0.76f, 0.55f, rgb(190, 160, 80), 0.4f),  // shoulders
          disc(0.5f, 0.68f, 0.15f, rgb(240, 200, 160)),              // head
          box(0.36f, 0.76f, 0.64f, 0.86f, rgb(120, 80, 40), 0.4f),   // hair
          box(0.78f, 0.2f, 0.84f, 0.82f, rgb(210, 215, 230), 0.3f),  // sword
          box(0.72f, 0.3f, 0.9f, 0.35f, rgb(190, 160, 80), 0.5f),    // hilt
          box(0.08f, 0.15f, 0.3f, 0.5f, rgb(150, 40, 40), 0.3f),     // shield
          disc(0.19f, 0.33f, 0.05f, rgb(230, 200, 90))};
}

// The hero's figure flashing as a strike lands: its outline lit red, and a
// spark where the blow falls (left, centre or right, one per frame).
Bits heroHit(int i) {
  // Alpha 150 lets the hero's own colours show through the red.
  const Color lit = rgb(255, 70, 60, 150);
  const Color spark = rgb(255, 235, 200, 230);
  // Frames 0, 1 and 2 put the spark at x 0.3, 0.5 and 0.7.
  const float x = 0.3f + 0.2f * static_cast<float>(i % 3);
  return {box(0.32f, 0.05f, 0.68f, 0.55f, lit, 0.2f), box(0.24f, 0.42f, 0.76f, 0.55f, lit, 0.4f),
          disc(0.5f, 0.68f, 0.15f, lit), disc(x, 0.45f, 0.13f, rgb(255, 150, 60, 140)), disc(x, 0.45f, 0.06f, spark)};
}

Bits reaper() {
  // The pale skull of radius 0.11 lies on a dark hood of radius 0.18, which leaves a dark rim
  // around the face. The two red eyes go over the skull, and the scythe's shaft and blade come
  // last.
  return {box(0.25f, 0.05f, 0.75f, 0.65f, rgb(30, 25, 40), 0.3f),
          disc(0.5f, 0.7f, 0.18f, rgb(40, 35, 55)),
          disc(0.5f, 0.68f, 0.11f, rgb(220, 220, 205)),
          disc(0.46f, 0.7f, 0.03f, rgb(200, 30, 30)),
          disc(0.54f, 0.7f, 0.03f, rgb(200, 30, 30)),
          box(0.82f, 0.05f, 0.86f, 0.95f, rgb(120, 90, 60), 0.5f),
          box(0.55f, 0.85f, 0.86f, 0.92f, rgb(200, 205, 220), 0.5f)};
}

// The pets, in picture order: a round beast in its own colour; from the
// fifth on, each also wears a mark (wings, a tail, a horn or a crest), and
// from the ninth a collar too.
constexpr int kPetPictures = 12;

Bits pet(int i) {
  const Color tints[kPetPictures] = {rgb(240, 170, 70),  rgb(120, 200, 230), rgb(200, 130, 220), rgb(150, 210, 120),
                                     rgb(235, 105, 95),  rgb(230, 215, 110), rgb(150, 150, 235), rgb(120, 210, 190),
                                     rgb(245, 140, 175), rgb(190, 160, 120), rgb(170, 225, 90),  rgb(225, 225, 235)};
  // The unsigned cast keeps the remainder from being negative, so the array index stays in range
  // for any i.
  const Color c = tints[static_cast<unsigned>(i) % kPetPictures];
  const Color pale = rgb(250, 240, 225);
  Bits b;
  // Picture 4 gets wings, 5 a tail, 6 a horn and 7 a crest, and then the cycle starts over: 8 has
  // wings again. For the first four pictures b stays empty here.
  if (i >= 4) switch (i % 4) {
      case 0: b = {box(0.04f, 0.35f, 0.3f, 0.6f, pale, 0.5f), box(0.7f, 0.35f, 0.96f, 0.6f, pale, 0.5f)}; break;
      case 1: b = {ring(0.66f, 0.12f, 0.96f, 0.42f, c, 0.06f)}; break;
      case 2: b = {box(0.46f, 0.82f, 0.54f, 0.98f, pale, 0.4f)}; break;
      default: b = {box(0.4f, 0.86f, 0.6f, 0.95f, rgb(220, 60, 70), 0.5f)}; break;
    }
  // Body, head and two ears are added after the mark, so they hide its inner edge and the mark
  // seems to grow from behind.
  for (const PictureBit& bit : {disc(0.5f, 0.38f, 0.28f, c), disc(0.5f, 0.68f, 0.2f, c), disc(0.34f, 0.84f, 0.08f, c),
                                disc(0.66f, 0.84f, 0.08f, c)})
    b.push_back(bit);
  // The collar covers y 0.5 to 0.56, where the head, reaching down to 0.48, overlaps the body,
  // reaching up to 0.66. It has to follow both.
  if (i >= 8) b.push_back(box(0.34f, 0.5f, 0.66f, 0.56f, rgb(60, 60, 90), 0.5f));
  eyes(b, 0.7f, 0.08f, 0.045f);
  return b;
}

// The gear kinds by slot number: head, chest, legs, feet, main hand, off
// hand, then the jewel.
Bits gear(int i) {
  const Color metal = rgb(200, 205, 220);
  const Color dark = rgb(110, 115, 135);
  switch (i) {
    case 0:  // helmet
      // The second box has nearly square corners and covers the lower part of the first, so only
      // the top of the helmet looks round. The dark slit goes over both.
      return {box(0.2f, 0.3f, 0.8f, 0.85f, metal, 0.45f), box(0.2f, 0.3f, 0.8f, 0.45f, metal, 0.1f),
              box(0.3f, 0.45f, 0.7f, 0.55f, dark, 0.5f)};
    case 1:  // chest plate
      return {box(0.22f, 0.1f, 0.78f, 0.8f, metal, 0.2f), box(0.08f, 0.6f, 0.92f, 0.85f, metal, 0.4f),
              box(0.47f, 0.15f, 0.53f, 0.75f, dark, 0)};
    case 2:  // leg guards
      return {box(0.25f, 0.7f, 0.75f, 0.88f, metal, 0.3f), box(0.25f, 0.1f, 0.46f, 0.75f, metal, 0.3f),
              box(0.54f, 0.1f, 0.75f, 0.75f, metal, 0.3f)};
    case 3:  // boots
      return {box(0.2f, 0.3f, 0.45f, 0.85f, dark, 0.3f), box(0.2f, 0.12f, 0.6f, 0.32f, dark, 0.4f),
              box(0.55f, 0.3f, 0.8f, 0.85f, dark, 0.3f), box(0.55f, 0.12f, 0.95f, 0.32f, dark, 0.4f)};
    case 4:  // sword
      // The blade points up. The guard crosses its lower end and the grip hangs below.
      return {box(0.45f, 0.3f, 0.55f, 0.95f, metal, 0.3f), box(0.25f, 0.24f, 0.75f, 0.31f, rgb(190, 160, 80), 0.5f),
              box(0.46f, 0.05f, 0.54f, 0.25f, rgb(120, 80, 40), 0.3f)};
    case 5:  // shield
      return {box(0.18f, 0.12f, 0.82f, 0.88f, rgb(150, 40, 40), 0.35f), disc(0.5f, 0.5f, 0.12f, rgb(230, 200, 90))};
    default:  // jewel
      // The translucent white spot is up and to the left of the centre, as a reflection.
      return {disc(0.5f, 0.5f, 0.34f, rgb(120, 220, 240)), disc(0.42f, 0.58f, 0.1f, rgb(255, 255, 255, 140))};
  }
}

Bits loot(int i) {
  const Color tints[] = {rgb(240, 200, 60),  rgb(170, 150, 130), rgb(150, 220, 240), rgb(200, 120, 240),
                         rgb(230, 90, 80),   rgb(100, 200, 120), rgb(90, 140, 230),  rgb(250, 240, 140),
                         rgb(200, 200, 210), rgb(160, 100, 60),  rgb(240, 140, 200), rgb(120, 230, 220)};
  // Colour runs through twelve tints and shape through three, so the twelve pictures differ in
  // colour while neighbours differ in shape too. Picture 7 takes the eighth tint and, as 7 % 3 is
  // 1, the box.
  Color c = tints[static_cast<unsigned>(i) % 12];
  switch (i % 3) {
    case 0: return {disc(0.5f, 0.5f, 0.42f, c), disc(0.42f, 0.58f, 0.12f, rgb(255, 255, 255, 120))};
    case 1: return {box(0.2f, 0.2f, 0.8f, 0.8f, c, 0.15f), box(0.3f, 0.55f, 0.5f, 0.7f, rgb(255, 255, 255, 110), 0.3f)};
    default: return {box(0.3f, 0.1f, 0.7f, 0.9f, c, 0.5f), disc(0.5f, 0.62f, 0.1f, rgb(255, 255, 255, 120))};
  }
}

using Catalogue = std::map<std::string, std::vector<Bits>, std::less<>>;

// Frames are pushed in index order, and the loop limits must agree with what the functions above
// can draw: raising one without adding a case would only repeat the default figure, or repeat a
// tint.
Catalogue makeCatalogue() {
  Catalogue c;
  for (int i = 0; i < 13; ++i) c["enemy"].push_back(enemy(i));
  c["hero"] = {hero()};
  for (int i = 0; i < 3; ++i) c["herohit"].push_back(heroHit(i));
  // The battle field: sky over ground, tinted by world.
  c["backdrop"] = {{box(0, 0, 1, 1, rgb(38, 52, 46), 0), box(0, 0, 1, 0.35f, rgb(58, 74, 58), 0)}};
  c["reaper"] = {reaper()};
  for (int i = 0; i < kPetPictures; ++i) c["pet"].push_back(pet(i));
  for (int i = 0; i < 7; ++i) c["gear"].push_back(gear(i));
  for (int i = 0; i < 12; ++i) c["loot"].push_back(loot(i));
  // A rarity ring lies flat under a figure; its colour is the image's tint.
  c["ring"] = {{ring(0.04f, 0.1f, 0.96f, 0.9f, Color::white, 0.12f)}};
  // White pieces leave the colour to the image's tint, as with the ring.
  c["halo"] = {{disc(0.5f, 0.5f, 0.5f, Color::white)}};
  c["dot"] = {{disc(0.5f, 0.5f, 0.5f, Color::white)}};
  // Three identical frames, so that indices 0 to 2 all find a picture.
  for (int i = 0; i < 3; ++i) c["charge"].push_back({disc(0.5f, 0.5f, 0.5f, Color::white)});
  for (int i = 0; i < 4; ++i)
    c["status"].push_back({disc(0.5f, 0.5f, 0.5f, Color::white), disc(0.5f, 0.5f, 0.3f, rgb(60, 60, 60, 160))});
  // Tab icons: a sword, a book, a house, a chest, a scroll, a head.
  c["tab"] = {
      {box(0.45f, 0.1f, 0.55f, 0.9f, Color::white, 0.3f), box(0.25f, 0.3f, 0.75f, 0.38f, Color::white, 0.5f)},
      {box(0.15f, 0.15f, 0.85f, 0.85f, Color::white, 0.1f), box(0.48f, 0.15f, 0.52f, 0.85f, rgb(0, 0, 0, 120), 0)},
      {box(0.2f, 0.1f, 0.8f, 0.55f, Color::white, 0.05f), box(0.1f, 0.5f, 0.9f, 0.7f, Color::white, 0.3f),
       box(0.42f, 0.1f, 0.58f, 0.35f, rgb(0, 0, 0, 120), 0)},
      {box(0.12f, 0.15f, 0.88f, 0.75f, Color::white, 0.15f), box(0.12f, 0.45f, 0.88f, 0.5f, rgb(0, 0, 0, 120), 0)},
      {box(0.25f, 0.1f, 0.75f, 0.9f, Color::white, 0.2f), box(0.33f, 0.6f, 0.67f, 0.65f, rgb(0, 0, 0, 120), 0),
       box(0.33f, 0.4f, 0.67f, 0.45f, rgb(0, 0, 0, 120), 0)},
      {disc(0.5f, 0.65f, 0.25f, Color::white), box(0.2f, 0.05f, 0.8f, 0.4f, Color::white, 0.5f)},
  };
  return c;
}

}  // namespace

// Splits "pic/enemy" into the prefix and the catalogue key "enemy". The result points into a
// static catalogue, so callers may keep it but do not own it.
const std::vector<PictureBit>* findPicture(const Sprite& sprite) {
  constexpr std::string_view kPrefix = "pic/";
  // The name must be longer than the prefix: "pic/" alone names no picture.
  if (sprite.name.size() <= kPrefix.size() || sprite.name.compare(0, kPrefix.size(), kPrefix) != 0) return nullptr;
  // Built once; never changed afterwards.
  static const Catalogue catalogue = makeCatalogue();
  // The map's transparent comparison allows a lookup by string_view, without building a temporary
  // string.
  auto it = catalogue.find(std::string_view(sprite.name).substr(kPrefix.size()));
  if (it == catalogue.end() || it->second.empty()) return nullptr;
  // A negative index means the first frame. One past the end gives null: "pic/hero" has a single
  // frame, so index 1 finds nothing.
  const size_t frame = sprite.index < 0 ? 0 : static_cast<size_t>(sprite.index);
  return frame < it->second.size() ? &it->second[frame] : nullptr;
}

}  // namespace fw
