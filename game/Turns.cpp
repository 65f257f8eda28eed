// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/Turns.h"

#include <memory>

#include "common/Random.h"
#include "common/ShortString.h"
#include "game/Character.h"
#include "game/Renderer.h"
#include "game/World.h"
#include "screen/Display.h"
#include "screen/Keyboard.h"
#include "text/JohabLiteral.h"
#include "windows/MenuWindow.h"
#include "windows/TimedTextList.h"

namespace {

// Plays one character's turn. TakeTurn compares the character's id with ViewpointIndex: the view
// character reads a key and steps or opens the command menu, while any other takes a step towards
// it through Follow. CommandMenu acts on the line chosen, and its QuitCode travels back through
// TakeTurn to the pass; other outcomes return 0. The menu and the about box are drawn and
// presented at once, but the status texts go into Overlay and appear with the next RenderView.
enum class MenuChoice : std::uint16_t {
    Cancelled = 0,
    About = 1,
    Status = 2,
    Options = 3,
    ChangeView = 4,
    Quit = 5,
};

// The texts are written in Hangul and stored as Johab, the code the text drawing reads.
constexpr auto MenuLine1 = JohabLiteral(" 이 게임은 뭘까 ");
// The doubled space makes up the length: six syllables of two bytes, two inner spaces and one at
// either end give 16.
constexpr auto MenuLine2 = JohabLiteral(" 능력치를  보자 ");
constexpr auto MenuLine3 = JohabLiteral(" 옵션을  바꾸자 ");
constexpr auto MenuLine4 = JohabLiteral(" 시점을  바꾼다 ");
constexpr auto MenuLine5 = JohabLiteral(" 게임을  끝낸다 ");
constexpr const char* MenuLines[] = {MenuLine1.c_str(), MenuLine2.c_str(), MenuLine3.c_str(),
                                     MenuLine4.c_str(), MenuLine5.c_str()};
// Each menu line fills the window's width: 16 bytes with a space at either end.
static_assert(MenuLine1.size() == 16 && MenuLine2.size() == 16 && MenuLine3.size() == 16 &&
              MenuLine4.size() == 16 && MenuLine5.size() == 16);

constexpr auto AboutTitle = JohabLiteral("< 베사 모드 쿼터뷰 롤플레잉 스크롤 >");
// Fourteen syllables of two bytes and eight single-byte characters.
static_assert(AboutTitle.size() == 36);
// The keys of the game, shown dimmed under the title.
constexpr auto AboutKeys = JohabLiteral("  화살표: 이동  ESC: 메뉴 ");

// The status labels line up the values after them: 11 bytes each, ending in a space.
constexpr auto NameLabel = JohabLiteral("이    름 : ");
// Two syllables take 4 bytes, the gap 4 and the colon with its spaces 3, which makes 11; a label
// of three syllables needs narrower gaps.
constexpr auto HpLabel = JohabLiteral("체    력 : ");
constexpr auto MpLabel = JohabLiteral("마    력 : ");
constexpr auto LevelLabel = JohabLiteral("레    벨 : ");
constexpr auto ExpLabel = JohabLiteral("경 험 치 : ");
static_assert(NameLabel.size() == 11 && HpLabel.size() == 11 && MpLabel.size() == 11 &&
              LevelLabel.size() == 11 && ExpLabel.size() == 11);

constexpr std::uint16_t StatusColumn = 32;
constexpr std::uint16_t StatusRow = 10;
constexpr std::uint16_t StatusFrames = 50;
constexpr std::uint8_t NameColour = 160;
constexpr std::uint8_t ValueColour = 56;

// The windows are owned by the turn: the program can end while one waits for a key (the window
// closed, the run-time stop), and the unwinding takes the window with it.
void AboutBox() {
    auto box = std::make_unique<MenuWindow>(20, 39, 10, 152, 79, 88, 2);
    box->SetLine(1, MenuText(AboutTitle.c_str()));
    box->SetLine(2, MenuText(AboutKeys.c_str()));
    box->DisableLine(2);
    box->Draw();
    PresentFrame();
    // One ReadChar, not ReadKeyCode: an extended key leaves its scan code pending.
    ReadChar();
}

std::int16_t CommandMenu(Character& c) {
    auto menu = std::make_unique<MenuWindow>(30, 19, 10, 152, 100, 80, 5);
    for (std::uint8_t line = 1; line <= 5; ++line)
        menu->SetLine(line, MenuText(MenuLines[line - 1]));
    // No action stands behind this line: the switch treats it like a cancelled menu.
    menu->DisableLine(static_cast<std::uint8_t>(MenuChoice::Options));
    menu->Draw();
    PresentFrame();
    // The values of MenuChoice are the menu's line numbers, with 0 for leaving without a choice,
    // so reordering MenuLines means renumbering the enum as well.
    const auto choice = static_cast<MenuChoice>(menu->Select(1));
    // The menu's window is released before the choice is acted on, so it is gone when the about
    // box or a new frame is drawn.
    menu.reset();

    switch (choice) {
        case MenuChoice::About:
            AboutBox();
            break;
        case MenuChoice::Status:
            ShowStatus(c);
            break;
        case MenuChoice::ChangeView:
            // Cycles 1, 2, 3 and back to 1, skipping the unused entry 0 of Characters.
            ViewpointIndex =
                ViewpointIndex >= PartySize ? 1 : static_cast<std::uint16_t>(ViewpointIndex + 1);
            // Drawn at once, because after a change from 1 to 2 character 2 still has its turn in
            // this pass and reads a key before MainLoop draws again.
            RenderView();
            break;
        case MenuChoice::Quit:
            return QuitCode;
        case MenuChoice::Options:
        case MenuChoice::Cancelled:
            break;
    }
    return 0;
}

void Follow(Character& c) {
    const Character& view = *Characters[ViewpointIndex];
    auto dx = Sign(static_cast<std::int16_t>(view.GetX() - c.GetX()));
    auto dy = Sign(static_cast<std::int16_t>(view.GetY() - c.GetY()));
    // Off on both axes, the follower drops one at random, so it never steps diagonally: from (48,
    // 53) towards (50, 51) it moves by (1, 0) or (0, -1).
    if (dx != 0 && dy != 0) {
        if (RandomBelow(2) == 1) {
            dy = 0;
        } else {
            dx = 0;
        }
    }
    // A follower beside the view character still tries to step onto its cell; Move puts it back,
    // so only its facing and walking frame change.
    c.Move(dx, dy);
}

}  // namespace

std::string FormatNumber(std::int16_t value, std::size_t places) {
    std::string digits = std::to_string(value);
    // The test also guards the subtraction, which is unsigned and would wrap for a longer number.
    // With 5 places, -5 gets three spaces in front.
    if (digits.size() < places) digits.insert(0, places - digits.size(), ' ');
    return digits;
}

void ShowStatus(const Character& c) {
    const auto x = static_cast<std::uint16_t>(StatusColumn * 8);
    auto row = [](int r) { return static_cast<std::uint16_t>(r * 16); };
    MenuText name(NameLabel.c_str());
    name.Append(c.Name().View());
    Overlay->Add(x, row(StatusRow - 1), name, NameColour, true, StatusFrames);
    // Five places and a percent sign take as many bytes as six places without a unit, so every
    // value line is 17 bytes long with its label.
    const struct {
        const char* label;
        std::int16_t value;
        std::size_t places;
        const char* unit;
    } lines[] = {
        {HpLabel.c_str(), c.Hp(), 5, "%"},
        {MpLabel.c_str(), c.Mp(), 5, "%"},
        {LevelLabel.c_str(), c.Level(), 6, ""},
        {ExpLabel.c_str(), c.Exp(), 6, ""},
    };
    // The name is on row 9 and the values start on row 11, leaving one row free between them: y is
    // 144, then 176, 192, 208 and 224.
    int r = StatusRow + 1;
    for (const auto& line : lines) {
        MenuText text(line.label);
        text.Append(FormatNumber(line.value, line.places));
        text.Append(line.unit);
        Overlay->Add(x, row(r++), text, ValueColour, true, StatusFrames);
    }
}

std::int16_t TakeTurn(Character& c) {
    // ViewpointIndex is read afresh for each turn, so a view changed earlier in the pass already
    // decides who reads the keyboard here.
    if (c.Id() != static_cast<std::int16_t>(ViewpointIndex)) {
        Follow(c);
        return 0;
    }
    switch (ReadKeyCode()) {
        case KeyUp:
            c.Move(0, -1);
            break;
        case KeyDown:
            c.Move(0, 1);
            break;
        case KeyLeft:
            c.Move(-1, 0);
            break;
        case KeyRight:
            c.Move(1, 0);
            break;
        case KeyEsc:
        case KeySpace:
            return CommandMenu(c);
        // A key without a meaning still uses up the turn, and the other members take theirs as
        // usual.
        default:
            break;
    }
    return 0;
}
