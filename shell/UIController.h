// The user-interface controller: owner of the screen frame (the HUD, the six
// bottom tabs, the overlays, the two pools of floating objects, the battle
// log) and of the combat screen's effects.
//
// Index of the operations and the files that hold them
//   UIController.cpp ..... creation and start, the frame step (HUD texts,
//                          bars, charges, frames per second, the town's
//                          conversion driver), the loading and cast bars
//   FloatingObjects.cpp .. the floating-text and loot-icon pools, the camera
//                          shake
//   Panels.cpp ........... tabs, overlays, message boxes, the advert
//                          confirmation, guidance, the combat and log pages;
//                          the stack of dialogs and the back key's step
//                          back from the front page are DialogStack's
//                          (DialogStack.h)
//   TextLog.cpp .......... the combat and death logs
//   Settings.cpp ......... settings choices, patch notes, help, the quit
//                          menu, buy multipliers, links, the advert section
//   HoldButton.cpp ....... press-and-hold controls and the tooltip overlay
//   CombatEffects.cpp .... enemy pictures, strikes and death fades
//   battle/ModeButtons.cpp the battle mode buttons, surrender and the slot
//                          rows' texts (the battle loop's own rules)
//   itemviews/ ........... the gear panel: the bag count, the picks, the
//                          long-press tooltips (Tooltips.cpp)
//   hero/ ................ the hero panel's tabs, training rows, attributes
//                          and stat sheet, the enemy information and the
//                          death log
//
// Every screen reference below is set by the scene (scene/GameScene.cpp and its area files);
// each operation does nothing with a reference the scene left unset, so the
// rules can be tested on a game without a screen.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/NumberText.h"
#include "platform/core/Ref.h"
#include "platform/routines/Scheduler.h"
#include "platform/screen/Node.h"
#include "platform/screen/SceneFields.h"
#include "records/EquipItem.h"
#include "records/MapItem.h"
#include "records/Skill.h"
#include "shell/DialogStack.h"
#include "shell/FloatingObjects.h"
#include "shell/Vec3.h"

namespace fw {

class Game;
class TextLogControl;
class CombatText;
class lootDropIcon;

class UIController {
 public:
  FW_SCENE_FIELD_LIST;
  explicit UIController(Game& game);
  ~UIController();
  UIController(const UIController&) = delete;
  UIController& operator=(const UIController&) = delete;

  Game& game;

  // Once the scene has set the references: the buy multipliers back to 1
  // and one step of 25 objects for each pool.
  void Start();

  // =========================================================================
  // HUD
  FW_SCENE_NODE(cHeroHPText, cHeroMPText);
  FW_SCENE_NODE(cHeroEXPText);  // on the hero tab
  FW_SCENE_NODE(cEHPText, cEMPText);
  // Images whose fill the HUD moves.
  FW_SCENE_NODE(heroHPBar, heroMPBar, eHPBar, eMPBar);
  FW_SCENE_NODE(expBar);
  FW_SCENE_NODE(timeBar);
  FW_SCENE_NODE(castBar, castBarEnemy);
  FW_SCENE_NODE(fpsText);
  // Smoothed frame time.
  float deltaTime = 0;
  // The last sums of the five enemies' HP and MP, never below 0 after a
  // frame step. The battle start also writes eHP.
  double eHP = 0;
  double eMP = 0;
  FW_SCENE_NODE(progressSlider);
  float loadingProgress = 0;
  float targetProgress = 0;
  bool gameLoading = false;

  void HandleBar();
  void loadingGameBar();
  // The cast bars: each call sets its bar to 0 and starts a fill over
  // castingTime seconds; an earlier fill still running keeps writing.
  void castingBar(float castingTime);
  void EcastingBar(float castingTime);

  // =========================================================================
  // Floating texts and loot icons
  // Template names (Screen::registerTemplate) of one floating text and one
  // loot icon, and the layer they are shown on.
  std::string combatTextTemplate;
  std::string lootIcon;
  FW_SCENE_NODE(combatLayer);
  // Where the floating messages show (texts at the game controller's
  // `floatextpos` or its screen message point), both laid out as the
  // canvas, so that a message's place and size are the canvas's units: the
  // battle's in the field's layer, beneath every dialog; those that answer
  // the player's touch, or rise while the loading screen shows, in front of
  // everything, so that a refusal is seen over the dialog whose control it
  // answers.
  FW_SCENE_NODE(noticeLayer);
  FW_SCENE_NODE(answerLayer);
  // The plate the floating messages are drawn on (Text::plate), so that
  // they read over the enemies and the numbers rising round them; the
  // numbers themselves have none.
  Color noticePlate;
  // Idle objects, oldest first.
  std::deque<Ref<Node>> combatTextQueue;
  std::deque<Ref<Node>> lootIconQueue;
  float speed = kFloatingSpeed;
  float fadeTime = 0.5f;
  Array<Sprite> lootsprite;
  // The battle-text switch (a toggle); off suppresses floating texts and
  // loot icons.
  FW_SCENE_NODE(battletext);

  void combatPoolGrow();
  Ref<Node> combatPoolGet();
  void combatPoolAdd(const Ref<Node>& obj);
  void lootIconPoolGrow();
  Ref<Node> lootIconPoolGet();
  void lootIconPoolAdd(const Ref<Node>& obj);

  // `kind` says how TextPosition reads (FloatingKind): a point of the
  // combat layer, or one of the game controller's two message places,
  // `floatextpos` on the canvas and `screenMessagePoint()` in the screen's
  // pixels, which shows at the same point of the canvas.
  void CreateCombatText(const std::string& inputCombatText, Vec3 TextPosition, Vec3 Textdirection, int32_t Textsize,
                        Color color, FloatingKind kind);
  void CreateLootIcon(Vec3 TextPosition, Vec3 Textdirection, int32_t lootSprite);

  // =========================================================================
  // Tabs, overlays and message boxes
  // 0 combat, 1 skills, 2 town, 3 items, 4 quests, 5 hero.
  FW_SCENE_NODES_OF(6, Panels);
  FW_SCENE_NODES_OF(6, botButtons);
  FW_SCENE_NODES_OF(6, botButtonImg);
  // New-content marker per tab; other subsystems show them.
  FW_SCENE_NODES(redDotUI);
  int32_t currentPanel = 0;
  int32_t previousPanel = 0;
  // Which tab is open, for text builders that write only then.
  bool combatOpened = false;
  bool skillOpened = false;
  bool townOpened = false;
  bool questOpened = false;
  bool heroOpened = false;
  // The combat page of the log panel is open; lines sent while it is
  // closed are lost.
  bool logOpened = false;
  // Sub-pages of the map, skill, pet and equipment views.
  FW_SCENE_NODES(mapPanels, skillPanels, petPanels, equipPanels);
  FW_SCENE_NODES(skillpetPanels);
  bool mapChange = false;
  bool mapTradeBool = false;
  // The twelve active map slot holders, and the one opened last (0 to 11).
  FW_SCENE_NODES(mapSlotUIPicked);
  int32_t lastSlotPickedMap = 0;
  // ---- The map panels (maps/MapPanels.cpp).
  FW_SCENE_NODE(mapSlotParent, mapInfoParent, MapText, mapInfoParentAll, MapTextAll, MapInvCount, mapSmeltPanel,
                mapCraftPanel, worldPanel, mapSlotCrafted);
  FW_SCENE_NODE(mapTradeTransform, mapTradeInfo, MapTextTrade);
  FW_SCENE_NODES_OF(3, mapSlotTradePicked);
  int32_t lastSlotPickedMapTrade = 0;
  void PopulateMaps(int32_t slotID);
  void openMapParent();
  void PickMap(int32_t index, const Ref<MapItem>& mapItem, int32_t holdingslot);
  void removeMap();
  void removeMapAll();
  void updateMapInfo(const Ref<MapItem>& mapItem);
  void mapSlotUpgrade();
  void UpdateMapCount();
  void updateAllMapInfo(int32_t slot);
  void smeltMapButton(int32_t slot);
  void craftMapButton();
  void worldButton(int32_t slot);
  void tradeButton();
  void PopulateMapTrade(int32_t slotID);
  void updateMapInfoTrade(const Ref<MapItem>& mapItem);
  void MapCloseButton();
  void tradeEnter();
  void autoAddTrade();
  bool equipChange = false;
  bool equipTradeBool = false;
  // Holders of an item parked for a trade or a craft, and the lists the
  // items go back to.
  FW_SCENE_NODE(mapSlotTraded, equipSlotTraded, equipSlotCrafted);
  FW_SCENE_NODES_OF(3, equipSlotTradePicked);
  FW_SCENE_NODE(mapSlotParentContent, equipSlotParentContent);
  FW_SCENE_NODE(equipInvCount);
  // The message box's template name and the container boxes open in.
  std::string popUpTemplate;
  FW_SCENE_NODE(mainCanvas);
  FW_SCENE_NODE(popupPanel, confirmPanel, rewardPanel, dailyPanel, adConfirmPanel, passiveConfirmPanel, petPopupPanel,
                tooltipPanel, settingsPanel, quitPanel, topbuttonspanel, shopPanel, bugPanel, logPanel);
  // The item tooltip's text, and the rectangle whose size the tooltips set.
  FW_SCENE_NODE(tooltipText, tooltipPanelSize);
  bool topbuttonspanelopen = false;
  // The talent node panel's text: the tapped node's title, bonuses and comment.
  FW_SCENE_NODE(treeText);
  FW_SCENE_NODE(pinTopBar);
  // Screen elements revealed step by step and their saved reveal flags.
  FW_SCENE_NODES(newAccountMap);
  Array<bool> newAccountMapBool;
  Array<bool> newAccountMapBagBool;
  // Which advert offer the confirmation dialog holds.
  int32_t adOption = 0;
  // The confirm panel's question and the node whose size sets the panel's.
  FW_SCENE_NODE(ConfirmText);
  FW_SCENE_NODE(confirmPanelSize);
  // The character and version line of the settings screen.
  FW_SCENE_NODE(gameversionText);
  // The bug-report text (a text element of the bug panel); failure lines are
  // appended to it.
  FW_SCENE_NODE(bugText);
  // The reward panel's report text, and the node whose size sets the panel's.
  FW_SCENE_NODE(rewardText, rewardPanelSize);

  void ShowPanel(int32_t slotNumber);
  void skillPanelPick(int32_t slot);
  void showPopUpPanel();
  void closePopupButton();
  void showConfirmPanel();
  void closeConfirmButton();
  void showRewardPanel();
  void closeRewardButton();
  void showDailyPanel();
  void closeDailyPanel();
  void showAdConfirmPanel();
  void closeAdConfirmPanel();
  void showpassiveConfirmPanel();
  void closepassiveConfirmPanel();
  void showPetPopupPanel();
  void closePetPopupPanel();
  void showSettingPanel();
  void closeSettingPanel();
  void showToolTipPanel();
  void closeToolTipPanel();
  void showQuitMenu();
  void closeQuitPanel();
  void topbuttonsPanel();
  void shopPanelOpen();
  void bugPanelOpen();
  void combatLogOpen();
  void bugPanelclose();

  // ---- The stack of dialogs (shell/DialogStack.h). Every modal dialog
  // lives in `overlayStack`, drawn over the tabs and the HUD and below the
  // message boxes (mainCanvas), the quit menu and the tooltip; each has a
  // backdrop over the canvas that takes the taps it covers. Showing one
  // moves it in front of the others.
  FW_SCENE_NODE(overlayStack);
  // The stack of the scene's dialogs and quit menu, over the game screen.
  DialogStack dialogStack() const;
  // Makes `panel` one of the stacked dialogs (it moves into the stack).
  void stackOverlay(const Ref<Node>& panel);
  // Shows a dialog in front of every other one.
  void showOverlay(const Ref<Node>& panel, bool animate = true);
  // The desktop's back key (Escape): the page drawn in front (the quit
  // menu, a message box, a dialog, a page of the tab shown, the tooltip or
  // the unfolded top-button row) steps back one level as its own close
  // control would; with nothing over the game the quit menu opens. A
  // screen of the window's own in front of the game (an advert, a
  // leaderboard) keeps the key for itself.
  void backKeyPressed();
  // The back key before the first battle: the front page of the title (its
  // options, a question asked over them, the character screen) steps back;
  // nothing opens.
  void titleBackKey();

  // A message box of the given width and height.
  void newPopUP(const std::string& text, Vec2 size);
  // Refreshes the town bag panel's stocks.
  void UpdateInventory();
  void adConfirmedOption();
  void newAccountGuidance();
  // Refreshes the town texts while the town tab is open.
  void supplyText();

  // ---- The town tab's five panels and their texts (economy/TownTexts.cpp).
  FW_SCENE_NODE(townSupplyPanel, townBagPanel, townUpgradePanel, townResearchPanel, townAutoPanel);
  FW_SCENE_NODE(goldText);
  FW_SCENE_NODES(resourcesText, townUpgradeText, townResearchText);
  // The supply panel: the hiring line and each chain's description, rate,
  // worker count and cast bar, by chain slot, and the free workers.
  FW_SCENE_NODES(townSupplyText, townSupplyTextSec, townSupplyTextWorker, supplyCastBar);
  FW_SCENE_NODE(townSupplyWorkerText);
  void townSupplyButton();
  void townBagButton();
  void townUpgradeButton();
  void townResearchButton();
  void townAutoButton();
  void townUpgradeTextUpdate();
  void townResearchTextUpdate();

  // ---- The quest panel's six sub-panels, its tab buttons and its three
  // automation buttons (QuestTabs.cpp). The display flags are not saved and
  // nothing in play reads them: the automation itself follows the toggles of
  // InventoryController.autoToggle.
  FW_SCENE_NODE(questOnePanel, questPerPanel, questUnlPanel, questPerkPanel, questAscendPanel, AscendInfoPanel);
  FW_SCENE_NODE(autoClaimText, autoAddText, autoBuyText);
  bool autoClaimBool = false, autoAddBool = false, autoBuyBool = false;
  void questOneButton();
  void questPerkButton();
  void questPerButton();
  void questUnlButton();
  void autoQuestClaim();
  void AutoAddCall();
  void autoHeroBuy();
  // The ascend tab, the ascend information tab and the ascend panel's
  // proceed button (progression/AscendTabs.cpp).
  void questAscendButton();
  void AscendInfoButton();
  void ascendButtonProceed();

  // ---- Buy multipliers and their labels.
  int32_t skillSlotScaler = 1, mapSlotScaler = 1, gearSlotScaler = 1, passiveSlotScaler = 1, trainSlotScaler = 1,
          perkSlotScaler = 1;
  FW_SCENE_NODE(skillSlotScalerText, mapSlotScalerText, gearSlotScalerText, passiveSlotScalerText, trainSlotScalerText,
                perkSlotScalerText);

  // =========================================================================
  // Settings, patch notes, help, quit menu, multipliers and links
  // (Settings.cpp)
  FW_SCENE_NODE(patchnotes);
  // One page per help topic, shown one at a time in helpOptions.
  FW_SCENE_NODES(helpContent);
  // Plain seconds a quit that saves to the cloud waits for the cloud write.
  static constexpr float kCloudSaveTimeout = 15;

  void lowQual();
  void highQual();
  void lowFPS();
  void highFPS();
  void openPatch();
  void closePatch();
  void openHelp();
  void openHelpOptions(int32_t slot);
  // 0 quit; 1 backups, save, quit; 2 save, cloud save, quit; 3 backups,
  // save, cloud save, quit; 4 backups, save, cloud save, the game goes on.
  void quitMenuOption(int32_t slot);
  // A quit waits for its cloud write.
  bool quitWaiting() const;
  // Each press moves its multiplier to the next value of its cycle.
  void shopButtonScaler();
  void mapButtonScaler();
  void gearButtonScaler();
  void passiveButtonScaler();
  void trainButtonScaler();
  void perkButtonScaler();
  // The six link buttons.
  void communityLink();
  void iconCreditsLink();
  void testProgrammeLink();
  void helpPageLink();
  void webPageLink();
  void webStoreLink();

  // ---- The shop's advert section: the advert and promo pages, and the
  // confirmation of advert option 0 to 5 (its text label and the panel
  // whose size it sets).
  FW_SCENE_NODE(adsPanel, promoPanel);
  FW_SCENE_NODE(adText);
  FW_SCENE_NODE(adPanelSize);
  void openAds();
  void openPromo();
  void adConfirmOption(int32_t slot);

  // ---- Combat pages below the fight, and the pages of the log panel.
  FW_SCENE_NODE(enemystatsPanel, bossPanel, pvpPanel, combatMorePanel, raidPanel, dungeonPanel, TitanPanel);
  FW_SCENE_NODE(combatPanel, deathPanel, helpPanel, helpOptions);
  void enemyStatButton();
  void bossButton();
  void pvpButton();
  void combatMoreButton();
  void raidPanelOpen();
  void dungeonPanelOpen();
  void titanPanelOpen();
  void combatLogPanel();
  void deathLogPanel();

  // =========================================================================
  // Battle log
  TextLogControl* logControl = nullptr;
  TextLogControl* deathlogControl = nullptr;
  // One coloured line of the combat log, kept only while logOpened is set.
  void LogText(const std::string& myText, Color myColor);

  // =========================================================================
  // Combat-screen effects
  FW_SCENE_NODES(hitImage);
  FW_SCENE_NODES(ehitImage);
  // Enemy pictures: 0 to 12 for the ordinary modes; the raid and titan slots
  // index the same list.
  Array<Sprite> enemySpriteBase;
  Sprite enemySpriteReaper;
  Sprite enemySpriteSelf;
  FW_SCENE_NODES_OF(5, enemyRarityRing);
  FW_SCENE_NODE(enemyImage, enemyImageTwo, enemyImageThree, enemyImageFour, enemyImageFive);
  FW_SCENE_NODE(enemyRarity, enemyRarityTwo, enemyRarityThree, enemyRarityFour, enemyRarityFive);
  // The whole figure of each slot; its child 2 is the image a strike tints.
  FW_SCENE_NODE(enemyObject, enemyObjectTwo, enemyObjectThree, enemyObjectFour, enemyObjectFive);
  FW_SCENE_NODE(slash);
  FW_SCENE_NODE(slashhit1, slashhit2, slashhit3, slashhit4, slashhit5);
  FW_SCENE_NODE(heroVitals);
  Vec3 enemyScale, enemyScaleTwo, enemyScaleThree, enemyScaleFour, enemyScaleFive;

  void EnemySprite(float alpha);
  // The strike effect on the first living enemy, coloured by the hero's
  // active card of `turn`.
  void hit(int32_t turn);
  // One of the hit-on-hero effects.
  void ehit();
  // Fades a dead enemy of slot 1 to 5 out over fadetime / 2 seconds; ends at
  // once unless the slot is marked dead.
  Routine Fadeout(float fadetime);
  Routine FadeoutTwo(float fadetime);
  Routine FadeoutThree(float fadetime);
  Routine FadeoutFour(float fadetime);
  Routine FadeoutFive(float fadetime);

  // =========================================================================
  // Owned by other subsystems
  // ---- The hero panel (hero/HeroPanel.cpp, hero/HeroSheet.cpp): its four
  // tab pages (the tree page is also switched inactive while another tab
  // is chosen), the 32 training rows' texts, the six attribute texts and
  // the stat sheet's text.
  FW_SCENE_NODE(heroTrainPanel, heroPassivePanel, heroStatPanel, heroTreePanel);
  FW_SCENE_NODES(heroTrainText);
  FW_SCENE_NODES(heroPassivesText);
  FW_SCENE_NODE(heroStatText);
  void heroTrainButton();
  void heroPassiveButton();
  void heroStatsButton();
  void heroTreeButton();
  // Refreshes the hero attribute panel.
  void passiveAttributes();
  // Rewrites the 32 hero training rows while the hero panel is open.
  void updateHeroTrainText();
  // Rebuilds the stat sheet from empty.
  void heroStats();
  // Appends a bug-report line to bugText: the local date and time, the
  // message (" Report Bug ID n: ... v"), the stored game version and "\n".
  void appendBugText(const std::string& message);

  // ---- Skill panel (added with the skill rows; the skill shop owns these).
  // The 60 skill-slot containers: slot 12 x owner + 4 x row + position. A
  // slot holds at most one card, as its child 0.
  FW_SCENE_NODES(skillSlotUIPicked);
  // The slot the player tapped last.
  int32_t lastSlotPickedSkill = 0;
  // Rewrites the information text of slot lastSlotPickedSkill.
  void skillInfo();
  // Shows the buy button of each unlocked skill kind, hides those bought
  // three times.
  void skillBuyButtonInitialize();
  // Refreshes the summary of the hero's rows while the skill panel is open.
  void skillRowInfoInfo();

  // ---- Skill shop and slots (skillshop/; the scene sets the references).
  // The shop: one buy button per skill kind, in kind order; the list of
  // kinds; the description area with its title and text; the kind last
  // described and whether the purchase button may act on it.
  FW_SCENE_NODES(skillBuyButtonObj);
  FW_SCENE_NODE(sBuyPanel, sBuyInfo, skillBuyTitle, skillBuyCurrent);
  int32_t lastSlotPickedSkillBuy = 0;
  bool skillBuyPicked = false;
  void skillBuyButton();
  void skillPickButton();
  // The tap on kind `slot`'s buy button: describes the kind and picks it.
  void skillBuy(int32_t slot);
  // Buys one copy of the picked kind.
  void skillPurchaseButton();
  // The slot information panel and its two texts, the two card pickers
  // (their lists are sSlotParentContent and sSlotParentSprtContent), and
  // the row summary panel with its text.
  FW_SCENE_NODE(sInfoParent, skillTitle, skillCurrent);
  FW_SCENE_NODE(sSlotParent, sSlotParentSprt);
  FW_SCENE_NODE(skillRowInfoPanel, skillRowText);
  // The tap on slot holder slotID: picks it and shows its information.
  void PopulateSkills(int32_t slotID);
  // Opens the card picker of the picked slot's kind.
  void openSParent();
  void removeSkill();
  void removeSkillAll();
  // Up to skillSlotScaler upgrades of the picked slot's skill, or of the
  // picked slot itself.
  void skillsUpgradeButton();
  void skillSlotUpgrade();
  void skillRowInfo();

  // ---- Enemy information panel (added with the enemy damage; the hero
  // development owns it, hero/EnemyInfo.cpp). Rebuilds the text while the
  // combat tab is open.
  FW_SCENE_NODE(enemyText);
  void enemyStats();
  // The death-log line composed last.
  std::string deathStrings;

  // ---- Gear panel (the item views own these; itemviews/).
  // The 30 gear slot holders (holder s takes gear type s mod 6), the jewel
  // socket holders (3s to 3s + 2 belong to gear slot s, s 0 to 5) and the
  // four ring slot holders. A holder with exactly one child wears that
  // cell's item.
  FW_SCENE_NODES(equipSlotUIPicked, equipSlotJewelPicked, equipSlotRingPicked);
  // The jewel list: the same container as EquipController's
  // equipParentContentJewel (the gear list is equipSlotParentContent).
  FW_SCENE_NODE(jewelContent);
  // Writes the gear bag count into equipInvCount.
  void checkRating();
  // The taps on a cell of the gear, jewel and ring lists: `index` is the
  // cell's place in its list.
  void PickEquip(int32_t index, const Ref<EquipItem>& equipItem);
  void PickJewel(int32_t index, const Ref<EquipItem>& equipItem);
  void pickRing(int32_t index, const Ref<EquipItem>& equipItem);
  // The gear list panel, the gear information panel and its text, the
  // combined panel and its text, the trade result text, the jewel and ring
  // pick panels with the ring list, the gear tab's panel and sub-panels,
  // and the trade, craft and smelt panels.
  FW_SCENE_NODE(equipSlotParent, equipInfoParent, EquipText, equipInfoParentAll, EquipTextAll, equipTextTrade);
  FW_SCENE_NODE(jewelPickParent, ringContent, ringContentParent);
  FW_SCENE_NODE(gearPanel, equipTradeTransform, equipCraftPanel, equipSmeltPanel);
  FW_SCENE_NODES(gearPanels);
  // The picked gear slot, jewel socket, ring slot and trade input; not saved.
  int32_t lastSlotPickedEquip = 0, lastSlotPickedEquipJewel = 0, lastSlotPickedEquipRing = 0,
          lastSlotPickedEquipTrade = 0;
  // The tap on gear slot holder slotID (0 to 29): the worn piece's
  // information, or the list of pieces of the slot's type.
  void PopulateEquip(int32_t slotID);
  void openEquipParent();
  void removeEquip();
  void openGear();
  void gearPanelPick(int32_t slot);
  void tradeEquipButton();
  void craftEquipButton();
  void smeltEquipButton(int32_t slot);
  void openJewelPickPanel(int32_t slotID);
  void openRingPickPanel(int32_t slotID);
  // The item texts and the gear slot purchase (itemviews/ItemTexts.cpp).
  void updateEquipInfo(const Ref<EquipItem>& equipItem);
  void updateEquipTradeInfo(const Ref<EquipItem>& equipItem);
  void updateEquipAllInfo(int32_t slot);
  void equipSlotUpgrade();
  // ---- Trade panel (itemviews/TradePanel.cpp). Input slot 0 to 2, or the
  // result holder for a greater slotID.
  void PopulateEquipTrade(int32_t slotID);
  void autoEquipTrade();
  void tradeEquipEnter();
  void equipTradeCloseButton();
  // openEquipParent and PickEquip while a trade input waits to be filled.
  void openEquipParentTrade();
  void PickEquipTrade(int32_t index);
  // The gear information panel's level, tier and lock controls work only
  // while it serves a gear slot: on a trade input they would act on, and
  // charge for, the picked gear slot's piece instead.
  void equipInfoServesTrade(bool trade);
  FW_SCENE_NODE(equipTradeInfo);
  FW_SCENE_NODES(equipInfoUpgradeControls);

  // ---- Combat screen texts and slot rows the battle cycle writes (scene
  // objects). The level numbers: top level reached and current level.
  FW_SCENE_NODE(topLevelText);
  FW_SCENE_NODE(eLevelText);
  // The raid, titan and dungeon slot rows (shell/SlotRows.h): child 1 holds
  // the row's text, child 3 its FIGHT/EXIT button.
  FW_SCENE_NODES(raidSlots);
  FW_SCENE_NODES(titanSlots);
  FW_SCENE_NODES(dungeonSlots);

  // =========================================================================
  // Battle mode buttons (battle/ModeButtons.cpp)
  // The tower and mirror buttons' labels: green while requested.
  FW_SCENE_NODE(towerButtonText, mirrorButtonText);
  // The surrender button and the buttons that open the raid, dungeon and
  // titan lists; the play reveals them as the top level rises.
  FW_SCENE_NODE(surrenderButtonObj, raidButtonObj, DungeonButtonObj, titanButtonObj);
  // Further elements revealed by progress, and their saved reveal flags.
  FW_SCENE_NODES(hideSupply);
  Array<bool> hideSupplyBool;

  // Each toggles its mode's request. Refused, with a message, while a raid,
  // dungeon or titan mode is requested that the mode cannot go with.
  void towerbutton();
  void mirrorbutton();
  // A slot row's FIGHT/EXIT button; leaving the mode during its own battle
  // ends that battle at once.
  void titanButton(int32_t slot);
  void raidButton(int32_t slot);
  void dungeonButton(int32_t slot);
  // Gives up the running battle with the mode's penalty.
  void surrenderButton();
  // Rewrites every raid, titan and dungeon row text.
  void updateRaidText();
  // The start-up's gating: hides the controls that the top level has not
  // opened yet and shows the revealed elements.
  void displayUnlockedControls();
  // Appends one entry to the death log.
  void deathLogEntry(const std::string& cause);

  // ---- Skill cards
  // The active and the support card list of the skill panel: the same
  // containers as SkillController::sPickPanel and sPickPanelSprt.
  FW_SCENE_NODE(sSlotParentContent);
  FW_SCENE_NODE(sSlotParentSprtContent);
  // A card tapped in its list, at position `index`, goes into the picked
  // slot; `skill` is the tapped card's, so that a card of the other list
  // at that position is never taken for it.
  void PickSkills(int32_t index, const Ref<Skill>& skill);

 private:
  struct EnemySlot {
    Ref<Node>* image;
    Ref<Node>* rarity;
    Ref<Node>* object;
    Ref<Node>* slashhit;
    Vec3* scale;
  };
  EnemySlot enemySlot(int32_t k);
  void frameStep(float dt);
  void conversionDriver();
  void refreshCharges();
  void moveFloatingTexts(float dt);
  Routine quitAfterCloudSave(std::shared_ptr<bool> written);
  RoutineHandle quitWait_;
  Routine Progress(float castingTime);
  Routine EProgress(float castingTime);
  Routine castFill(Ref<Node> bar, float castingTime, bool heroSide);
  Ref<Node> takeFrom(std::deque<Ref<Node>>& queue, void (UIController::*grow)());
  void putBack(std::deque<Ref<Node>>& queue, const Ref<Node>& obj);
  Routine strike(Color color);
  Routine heroStruck();
  Routine fade(int32_t k, float fadetime);
  void showCombatPage(const Ref<Node>& page);
  // The back key on the offline report.
  void offlineReportBack();

  // Every pooled text, to move the active ones each frame.
  std::vector<CombatText*> combatTexts_;
  // The HUD's numbers as the frame step last formatted them.
  struct HudTexts {
    NumberTextCache heroHp, heroMp, enemyHp, enemyMp, heroExp, fps;
  };
  HudTexts hudTexts_;
};

}  // namespace fw
