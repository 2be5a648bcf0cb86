// The game's GUI file as the game shows it, over a grid of window sizes from 640 x 480 to
// 2560 x 1440 and aspects from 3:4 to 21:9 (and a wider strip), in both languages: every text fits
// its element with its margins in the font the element really draws with (the longest name a
// player keeps included), the texts of the menu are in one scale, no panel of a game covers a cell
// of the board, no two elements shown together overlap or touch, the logo keeps its aspect ratio,
// no open drop-down list lies under a panel, and a click on each of the menu's controls reaches
// it. Each language's largest text-to-box ratio over the grid is printed.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <irrlicht.h>
#include "command/ICommandStack.h"
#include "data/CDataHub.h"
#include "font/IFontManager.h"
#include "game/CCommandGameScene.h"
#include "game/GameElementNames.h"
#include "game/SGameBoard.h"
#include "gui/tree/findElement.h"
#include "helpers/ECustomGuiElementType.h"
#include "helpers/StringHelpers.h"
#include "l10n/IL10n.h"
#include "main/AppStrings.h"
#include "main/CMainClass.h"
#include "main/initApplication.h"
#include "main/initGame.h"
#include "main/initGui.h"
#include "support/TempFolder.h"

using namespace vostrel;
namespace names = vostrel::command::elements;

namespace
{
    struct SLayoutCase
    {
        irr::u32 width, height;
        const char* language;
    };

    struct SWindowSize
    {
        irr::u32 width, height;
    };

    // The grid: each aspect from 3:4 to 21:9 at a small and (where the range allows) a large
    // size, with the sizes people meet most; 1500 x 560 is a strip wider than 21:9.
    const SWindowSize WindowGrid[] = {
        {640, 480},   {1080, 810},  {600, 800},   {800, 900},  {1280, 720}, {1920, 1080},
        {2560, 1440}, {1600, 1000}, {2560, 1080}, {1120, 480}, {1500, 560},
    };

    // The longest name a player keeps (32 characters), with a ring above and descenders below.
    const wchar_t* const LongestName = L"Emiliana \u00c5str\u00f6m-\u00d8deg\u00e5rd Zeller..";

    std::string describeCase(const SLayoutCase& c)
    {
        return std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.language;
    }

    std::string narrow(const wchar_t* text) { return toNarrowString(text != nullptr ? text : L""); }

    std::string describeRect(const irr::core::recti& r)
    {
        std::ostringstream out;
        out << "(" << r.UpperLeftCorner.X << ", " << r.UpperLeftCorner.Y << ")-(" << r.LowerRightCorner.X << ", "
            << r.LowerRightCorner.Y << ")";
        return out.str();
    }

    // The element's name, or its type and text when it has none (the engine's sub-elements).
    std::string describeElement(irr::gui::IGUIElement* e)
    {
        std::string text = e->getName();
        if (text.empty())
            text = std::string("<type ") + std::to_string(e->getType()) + ">";
        irr::gui::IGUIElement* named = e->getParent();
        while (named != nullptr && std::string(named->getName()).empty())
            named = named->getParent();
        if (named != nullptr && named != e)
            text += std::string(" in ") + named->getName();
        return text;
    }

    bool isType(irr::gui::IGUIElement* e, irr::gui::EGUI_ELEMENT_TYPE engine, gui::ECustomGuiElementType own)
    {
        return e->getType() == engine || e->getType() == gui::toEngineType(own);
    }

    // The smallest distance between two rectangles along x or y (negative when they overlap).
    irr::s32 gapBetween(const irr::core::recti& a, const irr::core::recti& b)
    {
        return std::max(
            std::max(b.UpperLeftCorner.X - a.LowerRightCorner.X, a.UpperLeftCorner.X - b.LowerRightCorner.X),
            std::max(b.UpperLeftCorner.Y - a.LowerRightCorner.Y, a.UpperLeftCorner.Y - b.LowerRightCorner.Y));
    }

    // Whether the element and all its ancestors are shown.
    bool shown(irr::gui::IGUIElement* e)
    {
        for (; e != nullptr; e = e->getParent())
            if (!e->isVisible())
                return false;
        return true;
    }

    // A backdrop fills its whole parent and lies under its siblings by design.
    bool isBackdrop(irr::gui::IGUIElement* e)
    {
        irr::gui::IGUIElement* parent = e->getParent();
        return parent != nullptr && e->getAbsolutePosition().isRectCollided(parent->getAbsolutePosition()) &&
               e->getAbsolutePosition().UpperLeftCorner.X <= parent->getAbsolutePosition().UpperLeftCorner.X &&
               e->getAbsolutePosition().UpperLeftCorner.Y <= parent->getAbsolutePosition().UpperLeftCorner.Y &&
               e->getAbsolutePosition().LowerRightCorner.X >= parent->getAbsolutePosition().LowerRightCorner.X &&
               e->getAbsolutePosition().LowerRightCorner.Y >= parent->getAbsolutePosition().LowerRightCorner.Y;
    }

    void collect(irr::gui::IGUIElement* e, std::vector<irr::gui::IGUIElement*>& all)
    {
        all.push_back(e);
        for (irr::gui::IGUIElement* child : e->getChildren())
            collect(child, all);
    }

    // A tab that draws no background (a container) covers nothing.
    bool isClearTab(irr::gui::IGUIElement* e)
    {
        const bool tab = e->getType() == irr::gui::EGUIET_TAB ||
                         e->getType() == gui::toEngineType(gui::ECGET_ANCHOR_TAB) ||
                         e->getType() == gui::toEngineType(gui::ECGET_GRID_TAB);
        return tab && !static_cast<irr::gui::IGUITab*>(e)->isDrawingBackground();
    }

    // Siblings closer than this touch.
    const irr::s32 MinimumGap = 2;

    // A button's text keeps this far from the raised frame on the left and right: at least 4
    // pixels and a quarter of the text's height (closer, it touches the edge).
    irr::s32 buttonMargin(irr::s32 textHeight) { return std::max(4, textHeight / 4); }

    // The texts of the menu drawn in the skin font (name boxes, check boxes, combo boxes, the
    // log) are at least this share of the buttons' text height, or at the readable minimum.
    const irr::f32 SmallestTextShare = 0.6f;

    struct SLargestRatio
    {
        irr::f32 ratio = 0.0f;
        std::string where;
    };

    struct GuiLayoutTest : ::testing::TestWithParam<const char*>
    {
        SLayoutCase current{0, 0, ""};
        SLargestRatio largest;
        std::unique_ptr<testsupport::UserDataFolder> home;
        std::unique_ptr<CMainClass> main;
        data::CDataHub* hub = nullptr;
        irr::gui::IGUIEnvironment* env = nullptr;
        irr::gui::IGUIElement* root = nullptr;
        std::string savedArchive;
        std::vector<std::string> faults;

        // Starts the game at the size, in the test's language.
        void start(const SWindowSize& size)
        {
            current = SLayoutCase{size.width, size.height, GetParam()};
            setAppName("Drozzle_Shader");
            setAppFolder("Drozzle");
            setAppSubFolder("Drozzle");
            savedArchive = getDataArchiveName();
            setDataArchiveName(DROZZLE_ARCHIVE_PATH);
            setenv("ALSOFT_DRIVERS", "null", 1);
            home.reset(new testsupport::UserDataFolder("drozzle-layout"));
            ASSERT_FALSE(home->dataHome().empty());
            // The stored language, as the menu writes it.
            const std::string folder = home->dataHome() + "/VostrelGames/Drozzle/Drozzle";
            ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
            std::ofstream(folder + "/setup.xml")
                << "<?xml version=\"1.0\"?>\n<Drozzle_Shader>\n<string name=\"language\" value=\"" << current.language
                << "\" />\n</Drozzle_Shader>\n";

            main.reset(new CMainClass());
            hub = new data::CDataHub(main.get(), irr::video::EDT_NULL);
            main->setDataHub(hub);
            hub->drop();
            initApplication(main.get());
            initGame(main.get());
            env = hub->getGUIEnvironment();
            ASSERT_NE(env, nullptr);
            root = env->getRootGUIElement();
            ASSERT_EQ(hub->getLocalizer()->getLanguage(), irr::core::stringw(current.language).c_str());

            // The window takes the size, as a player's resize or maximise gives it; a few frames
            // let the skin font, the widgets' fonts and the layout follow.
            hub->getVideoDriver()->OnResize(irr::core::dimension2du(current.width, current.height));
            runFrames();
            ASSERT_EQ(root->getAbsolutePosition().getWidth(), static_cast<irr::s32>(current.width));
        }

        void runFrames()
        {
            for (int frame = 0; frame < 4; ++frame)
                ASSERT_TRUE(main->run());
        }

        void stop()
        {
            main.reset();
            setDataArchiveName(savedArchive);
            unsetenv("ALSOFT_DRIVERS");
            home.reset();
        }

        irr::gui::IGUIElement* named(const char* name)
        {
            return gui::findElement(root, name, -1, gui::AnyGuiElementType);
        }

        void TearDown() override { stop(); }

        void fault(const std::string& text) { faults.push_back(describeCase(current) + ": " + text); }

        // The text at the width and height of its font must fit the area the element draws it in
        // (and that its parents do not clip away).
        void checkText(irr::gui::IGUIElement* e, const wchar_t* text, irr::gui::IGUIFont* font, irr::core::recti area,
                       bool wrapped = false)
        {
            if (text == nullptr || text[0] == 0)
                return;
            if (font == nullptr)
            {
                fault(describeElement(e) + ": no font for \"" + narrow(text) + "\"");
                return;
            }
            area.clipAgainst(e->getAbsoluteClippingRect());
            irr::core::dimension2di size(static_cast<irr::s32>(font->getDimension(text).Width),
                                         static_cast<irr::s32>(font->getDimension(text).Height));
            if (wrapped)
            {
                auto* label = static_cast<irr::gui::IGUIStaticText*>(e);
                size = irr::core::dimension2di(label->getTextWidth(), label->getTextHeight());
            }
            const irr::f32 ratio = std::max(static_cast<irr::f32>(size.Width) / std::max(area.getWidth(), 1),
                                            static_cast<irr::f32>(size.Height) / std::max(area.getHeight(), 1));
            if (ratio > largest.ratio)
                largest = SLargestRatio{ratio,
                                        describeCase(current) + " " + describeElement(e) + " \"" + narrow(text) + "\""};
            if (size.Width > area.getWidth() || size.Height > area.getHeight())
            {
                std::ostringstream out;
                out << describeElement(e) << ": \"" << narrow(text) << "\" needs " << size.Width << "x" << size.Height
                    << ", has " << area.getWidth() << "x" << area.getHeight() << " at " << describeRect(area);
                fault(out.str());
            }
        }

        void checkElementTexts(irr::gui::IGUIElement* e)
        {
            irr::gui::IGUISkin* skin = env->getSkin();
            irr::gui::IGUIFont* skinFont = skin->getFont();
            const irr::core::recti r = e->getAbsolutePosition();
            if (isType(e, irr::gui::EGUIET_STATIC_TEXT, gui::ECGET_STATIC_TEXT))
            {
                auto* label = static_cast<irr::gui::IGUIStaticText*>(e);
                irr::core::recti area = r;
                if (label->isDrawBorderEnabled())
                    area.UpperLeftCorner.X += skin->getSize(irr::gui::EGDS_TEXT_DISTANCE_X);
                checkText(e, e->getText(), label->getActiveFont(), area, label->isWordWrapEnabled());
            }
            else if (isType(e, irr::gui::EGUIET_BUTTON, gui::ECGET_BUTTON))
            {
                // Inside the button's raised frame, with a margin on either side.
                irr::gui::IGUIFont* font = static_cast<irr::gui::IGUIButton*>(e)->getActiveFont();
                const irr::s32 margin =
                    2 + buttonMargin(font != nullptr ? static_cast<irr::s32>(font->getDimension(L"A").Height) : 0);
                checkText(e, e->getText(), font,
                          irr::core::recti(r.UpperLeftCorner.X + margin, r.UpperLeftCorner.Y + 2,
                                           r.LowerRightCorner.X - margin, r.LowerRightCorner.Y - 2));
            }
            else if (e->getType() == irr::gui::EGUIET_CHECK_BOX)
            {
                const irr::s32 box = skin->getSize(irr::gui::EGDS_CHECK_BOX_WIDTH);
                if (box > r.getHeight())
                    fault(describeElement(e) + ": the box is higher than the element");
                checkText(e, e->getText(), skinFont,
                          irr::core::recti(r.UpperLeftCorner.X + box + 5, r.UpperLeftCorner.Y, r.LowerRightCorner.X,
                                           r.LowerRightCorner.Y));
            }
            else if (isType(e, irr::gui::EGUIET_EDIT_BOX, gui::ECGET_EDIT_BOX))
            {
                auto* edit = static_cast<irr::gui::IGUIEditBox*>(e);
                const irr::s32 dx = skin->getSize(irr::gui::EGDS_TEXT_DISTANCE_X) + 1;
                const irr::s32 dy = skin->getSize(irr::gui::EGDS_TEXT_DISTANCE_Y) + 1;
                checkText(e, e->getText(), edit->getActiveFont(),
                          irr::core::recti(r.UpperLeftCorner.X + dx, r.UpperLeftCorner.Y + dy,
                                           r.LowerRightCorner.X - dx, r.LowerRightCorner.Y - dy));
            }
            else if (e->getType() == irr::gui::EGUIET_COMBO_BOX)
            {
                // Any item may be the selected one: each must fit the field that shows it, and
                // the rows of the open list.
                auto* combo = static_cast<irr::gui::IGUIComboBox*>(e);
                irr::gui::IGUIElement* field = nullptr;
                for (irr::gui::IGUIElement* child : e->getChildren())
                    if (child->getType() == irr::gui::EGUIET_STATIC_TEXT)
                        field = child;
                if (field == nullptr)
                {
                    fault(describeElement(e) + ": no text field");
                    return;
                }
                const irr::s32 dx = skin->getSize(irr::gui::EGDS_TEXT_DISTANCE_X);
                for (irr::u32 i = 0; i < combo->getItemCount(); ++i)
                {
                    checkText(field, combo->getItem(i), skinFont, field->getAbsolutePosition());
                    checkText(e, combo->getItem(i), skinFont,
                              irr::core::recti(r.UpperLeftCorner.X + dx, r.UpperLeftCorner.Y, r.LowerRightCorner.X - dx,
                                               r.LowerRightCorner.Y));
                }
            }
            else if (isType(e, irr::gui::EGUIET_LIST_BOX, gui::ECGET_LIST_BOX))
            {
                // At least one whole row.
                checkText(e, L"Ag", skinFont, r);
            }
            else if (e->getType() == gui::toEngineType(gui::ECGET_LOG_DISPLAY))
            {
                // At least two whole lines.
                checkText(e, L"Ag\nAg", skinFont, r);
            }
        }

        // The texts the game puts into the file's empty fields, with the longest name a player
        // keeps in the name boxes, the turn indicators and the result.
        void fillRuntimeTexts()
        {
            l10n::IL10n* localizer = hub->getLocalizer();
            if (irr::gui::IGUIElement* result = named(names::LabelResult))
            {
                std::wstring wins = localizer->translate(L"%s wins the game", true);
                wins.replace(wins.find(L"%s"), 2, LongestName);
                result->setText(wins.c_str());
            }
            for (const char* indicator : {names::DropPlayer1, names::DropPlayer2})
                if (irr::gui::IGUIElement* tab = named(indicator))
                    if (irr::gui::IGUIElement* name =
                            gui::findElement(tab, names::DropName, -1, gui::AnyGuiElementType))
                        name->setText(LongestName);
            for (const char* panel : {names::TabPlayer1, names::TabPlayer2})
                if (irr::gui::IGUIElement* edit =
                        gui::findElement(named(panel), names::EditPlayerName, -1, gui::AnyGuiElementType))
                    edit->setText(LongestName);
        }

        // The texts beside the buttons grow with them: the skin font (name boxes, check boxes,
        // combo boxes, the log display) is at least SmallestTextShare of a button's text height
        // (or at the readable minimum), and the check box's square is as high as its label.
        void checkTheMenuTextsAreInOneScale()
        {
            irr::gui::IGUISkin* skin = env->getSkin();
            auto* quit = static_cast<irr::gui::IGUIButton*>(named(names::ButtonQuit));
            ASSERT_NE(quit, nullptr);
            ASSERT_NE(quit->getActiveFont(), nullptr);
            ASSERT_NE(skin->getFont(), nullptr);
            const irr::f32 buttonText = static_cast<irr::f32>(quit->getActiveFont()->getDimension(L"A").Height);
            const irr::s32 skinText = static_cast<irr::s32>(skin->getFont()->getDimension(L"A").Height);
            irr::gui::IGUIFont* floorFont = hub->getFontManager()->getFont(SkinFontSpec, font::MinimumReadableFontSize);
            ASSERT_NE(floorFont, nullptr);
            const irr::s32 floorText = static_cast<irr::s32>(floorFont->getDimension(L"A").Height);
            if (skinText < SmallestTextShare * buttonText && skinText > floorText)
                fault("the name boxes, check boxes, combo boxes and the log have text " + std::to_string(skinText) +
                      " pixels high beside button text of " + std::to_string(buttonText));
            const irr::s32 square = skin->getSize(irr::gui::EGDS_CHECK_BOX_WIDTH);
            if (square < skinText * 3 / 4)
                fault("the check box square is " + std::to_string(square) + " pixels beside a label " +
                      std::to_string(skinText) + " pixels high");
            report();
        }

        // Where a cell of the board lies on the screen: the box around a coin in it, seen
        // through the game's camera.
        irr::core::recti cellOnScreen(int column, int row)
        {
            irr::scene::ISceneManager* scene = hub->getSceneManager();
            irr::scene::ICameraSceneNode* camera = scene->getActiveCamera();
            irr::scene::ISceneNode* columnNode = scene->getSceneNodeFromName(names::columnNodeName(column).c_str());
            irr::scene::ISceneNode* coin = scene->getSceneNodeFromName(names::ChipPlayer1);
            if (camera == nullptr || columnNode == nullptr || coin == nullptr)
                return irr::core::recti(0, 0, 0, 0);
            irr::core::vector3df at = columnNode->getPosition();
            at.Y = command::CCommandGameScene::getLandingHeight(static_cast<irr::u8>(row));
            irr::core::matrix4 view;
            view.buildCameraLookAtMatrixLH(camera->getAbsolutePosition(), camera->getTarget(), camera->getUpVector());
            const irr::core::matrix4 toScreen = camera->getProjectionMatrix() * view;
            irr::core::vector3df corners[8];
            coin->getBoundingBox().getEdges(corners);
            irr::core::recti box;
            for (int i = 0; i < 8; ++i)
            {
                irr::f32 p[4] = {corners[i].X + at.X, corners[i].Y + at.Y, corners[i].Z + at.Z, 1.0f};
                toScreen.multiplyWith1x4Matrix(p);
                const irr::f32 w = p[3] != 0.0f ? 1.0f / p[3] : 1.0f;
                const irr::core::vector2di point(irr::core::round32(current.width / 2.0f * (1.0f + p[0] * w)),
                                                 irr::core::round32(current.height / 2.0f * (1.0f - p[1] * w)));
                if (i == 0)
                    box = irr::core::recti(point, point);
                else
                    box.addInternalPoint(point);
            }
            return box;
        }

        // The turn indicators and the result panel lie beside the board: none covers a cell.
        void checkTheGamePanelsLeaveTheBoardInView()
        {
            irr::scene::ICameraSceneNode* camera = hub->getSceneManager()->getActiveCamera();
            ASSERT_NE(camera, nullptr);
            // The camera takes the window's aspect in the frames run after the resize.
            ASSERT_NEAR(camera->getAspectRatio(), static_cast<irr::f32>(current.width) / current.height, 0.01f);
            for (const char* panel : {names::DropPlayer1, names::DropPlayer2, names::TabResult})
            {
                irr::gui::IGUIElement* e = named(panel);
                ASSERT_NE(e, nullptr) << panel;
                const irr::core::recti r = e->getAbsolutePosition();
                for (int column = 0; column < command::BoardColumns; ++column)
                    for (int row = 0; row < command::BoardRows; ++row)
                    {
                        const irr::core::recti cell = cellOnScreen(column, row);
                        ASSERT_GT(cell.getArea(), 0) << "no board cell on the screen";
                        if (gapBetween(cell, r) < 0)
                            fault(std::string(panel) + " " + describeRect(r) + " covers the cell of column " +
                                  std::to_string(column) + ", row " + std::to_string(row) + " " + describeRect(cell));
                    }
            }
            report();
        }

        // The element of each pair of siblings that are shown together, and each open list's area
        // against what is drawn after it.
        void checkOverlaps(const std::string& state)
        {
            std::vector<irr::gui::IGUIElement*> all;
            collect(root, all);
            for (irr::gui::IGUIElement* parent : all)
            {
                if (!shown(parent) || (parent != root && (isClearTab(parent) || isBackdrop(parent))))
                    continue;
                std::vector<irr::gui::IGUIElement*> children;
                drawnChildren(parent, children);
                for (std::size_t i = 0; i < children.size(); ++i)
                    for (std::size_t j = i + 1; j < children.size(); ++j)
                    {
                        const irr::core::recti a = children[i]->getAbsolutePosition();
                        const irr::core::recti b = children[j]->getAbsolutePosition();
                        if (gapBetween(a, b) < MinimumGap)
                            fault(state + ": " + describeElement(children[i]) + " " + describeRect(a) + " and " +
                                  describeElement(children[j]) + " " + describeRect(b) + " touch");
                    }
            }
            // The engine's combo box opens its list below itself (above when the window ends
            // first), as a child of the combo box: what is drawn after the combo box covers it.
            irr::gui::IGUIFont* font = env->getSkin()->getFont();
            for (std::size_t i = 0; i < all.size(); ++i)
            {
                irr::gui::IGUIElement* e = all[i];
                if (e->getType() != irr::gui::EGUIET_COMBO_BOX || !shown(e) || font == nullptr)
                    continue;
                auto* combo = static_cast<irr::gui::IGUIComboBox*>(e);
                const irr::s32 rows = static_cast<irr::s32>(
                    std::max<irr::u32>(1, std::min<irr::u32>(combo->getItemCount(), combo->getMaxSelectionRows())));
                const irr::s32 h = rows * (static_cast<irr::s32>(font->getDimension(L"A").Height) + 4);
                const irr::core::recti r = e->getAbsolutePosition();
                irr::core::recti list(r.UpperLeftCorner.X, r.LowerRightCorner.Y, r.LowerRightCorner.X,
                                      r.LowerRightCorner.Y + h);
                if (list.LowerRightCorner.Y > root->getAbsolutePosition().getHeight())
                    list = irr::core::recti(r.UpperLeftCorner.X, r.UpperLeftCorner.Y - h, r.LowerRightCorner.X,
                                            r.UpperLeftCorner.Y);
                std::vector<irr::gui::IGUIElement*> inside;
                collect(e, inside);
                for (std::size_t j = i + inside.size(); j < all.size(); ++j)
                {
                    irr::gui::IGUIElement* later = all[j];
                    if (!shown(later) || isClearTab(later))
                        continue;
                    if (later->getAbsoluteClippingRect().isRectCollided(list) &&
                        gapBetween(later->getAbsoluteClippingRect(), list) < 0)
                        fault(state + ": the open list of " + describeElement(e) + " " + describeRect(list) +
                              " lies under " + describeElement(later) + " " +
                              describeRect(later->getAbsoluteClippingRect()));
                }
            }
        }

        // What lies side by side in the element: its shown children, where a clear tab (a layout
        // container) and a backdrop stand for their own children.
        static void drawnChildren(irr::gui::IGUIElement* parent, std::vector<irr::gui::IGUIElement*>& children)
        {
            for (irr::gui::IGUIElement* child : parent->getChildren())
            {
                if (!child->isVisible() || child->isSubElement())
                    continue;
                if (isClearTab(child) || isBackdrop(child))
                    drawnChildren(child, children);
                else
                    children.push_back(child);
            }
        }

        void setShown(std::initializer_list<const char*> elements, bool show)
        {
            for (const char* name : elements)
                if (irr::gui::IGUIElement* e = named(name))
                    e->setVisible(show);
        }

        void report()
        {
            std::string all;
            for (const std::string& line : faults)
                all += line + "\n";
            EXPECT_TRUE(faults.empty()) << faults.size() << " layout faults:\n" << all;
            faults.clear();
        }

        void checkEveryTextFitsItsElementInItsOwnFont()
        {
            fillRuntimeTexts();
            std::vector<irr::gui::IGUIElement*> all;
            collect(root, all);
            for (irr::gui::IGUIElement* e : all)
                checkElementTexts(e);
            report();
        }

        // Each screen of the game as the game shows it: the menu as it starts, a game (turn
        // indicators and the leave button), its result, the host's wait and the server search.
        void checkNoTwoElementsShownTogetherOverlapOrTouch()
        {
            checkOverlaps("menu");
            setShown(
                {names::TabBackground, names::LogoImage, names::TabMenuButtons, names::TabPlayer1, names::TabPlayer2},
                false);
            setShown({names::DropPlayer1, names::DropPlayer2, names::ButtonLeave}, true);
            checkOverlaps("game");
            setShown({names::TabResult}, true);
            checkOverlaps("result");
            setShown({names::TabResult, names::DropPlayer1, names::DropPlayer2}, false);
            setShown({names::ServerWaiting}, true);
            checkOverlaps("waiting for a player");
            setShown({names::ServerWaiting, names::ButtonLeave}, false);
            setShown({names::TabBackground, names::LogoImage, names::FindServerTab}, true);
            checkOverlaps("server search");
            report();
        }

        void checkTheLogoKeepsItsAspectRatio()
        {
            irr::gui::IGUIElement* logo = named(names::LogoImage);
            ASSERT_NE(logo, nullptr);
            irr::video::IImage* image = hub->getVideoDriver()->createImageFromFile("data/textures/logo.png");
            ASSERT_NE(image, nullptr);
            const irr::f32 imageAspect =
                static_cast<irr::f32>(image->getDimension().Width) / image->getDimension().Height;
            image->drop();
            const irr::core::recti r = logo->getAbsolutePosition();
            ASSERT_GT(r.getHeight(), 0);
            const irr::f32 shownAspect = static_cast<irr::f32>(r.getWidth()) / r.getHeight();
            EXPECT_NEAR(shownAspect / imageAspect, 1.0f, 0.03f) << describeRect(r);
        }

        // The menu is one picture in the middle of the window: its panels lie symmetrically about
        // the window's centre line.
        void checkTheMenuIsCentred()
        {
            irr::core::recti box;
            bool first = true;
            for (const char* name : {names::LogoImage, names::TabMenuButtons, names::TabPlayer1, names::TabPlayer2})
            {
                irr::gui::IGUIElement* e = named(name);
                ASSERT_NE(e, nullptr) << name;
                if (first)
                    box = e->getAbsolutePosition();
                else
                    box.addInternalPoint(e->getAbsolutePosition().LowerRightCorner),
                        box.addInternalPoint(e->getAbsolutePosition().UpperLeftCorner);
                first = false;
            }
            const irr::s32 left = box.UpperLeftCorner.X;
            const irr::s32 right = static_cast<irr::s32>(current.width) - box.LowerRightCorner.X;
            EXPECT_LE(std::abs(left - right), 4) << describeRect(box);
            EXPECT_GT(box.getWidth(), static_cast<irr::s32>(std::min(current.width, current.height * 4 / 3)) / 2)
                << "the menu fills the window's middle";
        }

        // Over the 3D scene the panels and the engine widgets draw opaque, so the board never shows
        // through their text: the panels the menu shows and the skin colours the widgets fill with.
        void checkThePanelsDrawOpaqueOverTheScene()
        {
            irr::gui::IGUISkin* skin = env->getSkin();
            for (irr::gui::EGUI_DEFAULT_COLOR colour :
                 {irr::gui::EGDC_3D_FACE, irr::gui::EGDC_3D_HIGH_LIGHT, irr::gui::EGDC_3D_LIGHT,
                  irr::gui::EGDC_3D_SHADOW, irr::gui::EGDC_3D_DARK_SHADOW, irr::gui::EGDC_WINDOW,
                  irr::gui::EGDC_EDITABLE, irr::gui::EGDC_GRAY_EDITABLE, irr::gui::EGDC_FOCUSED_EDITABLE,
                  irr::gui::EGDC_HIGH_LIGHT})
                EXPECT_EQ(skin->getColor(colour).getAlpha(), 255u) << "skin colour " << colour;
            for (const char* name :
                 {names::TabMenuButtons, names::TabPlayer1, names::TabPlayer2, names::FindServerTab, names::TabResult})
            {
                auto* tab = static_cast<irr::gui::IGUITab*>(named(name));
                ASSERT_NE(tab, nullptr) << name;
                EXPECT_TRUE(tab->isDrawingBackground()) << name;
                EXPECT_GE(tab->getBackgroundColor().getAlpha(), 240u) << name;
            }
        }

        // The element under the middle of each control is the control (or a part of it): no clear
        // layout tab or panel lies over it and takes its clicks.
        void checkEachControlOfTheMenuTakesItsOwnClicks()
        {
            for (const char* name : {names::ButtonStartGame, names::ButtonStartNetwork, names::ButtonJoinNetwork,
                                     names::ButtonQuit, names::ComboLanguage, names::LogDisplay})
            {
                irr::gui::IGUIElement* control = named(name);
                ASSERT_NE(control, nullptr) << name;
                irr::gui::IGUIElement* hit = root->getElementFromPoint(control->getAbsolutePosition().getCenter());
                while (hit != nullptr && hit != control && hit->isSubElement())
                    hit = hit->getParent();
                EXPECT_EQ(hit, control) << name << " is covered by "
                                        << (hit != nullptr ? describeElement(hit) : "nothing");
            }
            for (const char* panel : {names::TabPlayer1, names::TabPlayer2})
                for (const char* name : {names::EditPlayerName, names::CheckAiPlayer, names::ComboAiLevel})
                {
                    irr::gui::IGUIElement* control = gui::findElement(named(panel), name, -1, gui::AnyGuiElementType);
                    ASSERT_NE(control, nullptr) << name;
                    irr::gui::IGUIElement* hit = root->getElementFromPoint(control->getAbsolutePosition().getCenter());
                    while (hit != nullptr && hit != control && hit->isSubElement())
                        hit = hit->getParent();
                    EXPECT_EQ(hit, control) << name << " of " << panel;
                }
            // The result's button over a game (the menu's backdrop gone), under no clear layout tab.
            setShown({names::TabBackground}, false);
            setShown({names::TabResult, names::DropPlayer1, names::DropPlayer2, names::ButtonLeave}, true);
            irr::gui::IGUIElement* back = named(names::ButtonResultMenu);
            ASSERT_NE(back, nullptr);
            irr::gui::IGUIElement* hit = root->getElementFromPoint(back->getAbsolutePosition().getCenter());
            while (hit != nullptr && hit != back && hit->isSubElement())
                hit = hit->getParent();
            EXPECT_EQ(hit, back) << "the result's button is covered by "
                                 << (hit != nullptr ? describeElement(hit) : "nothing");
            setShown({names::TabResult, names::DropPlayer1, names::DropPlayer2, names::ButtonLeave}, false);
            setShown({names::TabBackground}, true);
        }
    };

    // One start of the game per window size of the grid, in the test's language, with every
    // check on it (a start costs far more than the checks). The overlap check goes last: it
    // shows and hides screens.
    TEST_P(GuiLayoutTest, TheGameOverTheGridOfWindowSizes)
    {
        for (const SWindowSize& size : WindowGrid)
        {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " " + GetParam());
            start(size);
            if (HasFatalFailure())
                return;
            {
                SCOPED_TRACE("EveryTextFitsItsElementInItsOwnFont");
                checkEveryTextFitsItsElementInItsOwnFont();
            }
            {
                SCOPED_TRACE("TheMenuTextsAreInOneScale");
                checkTheMenuTextsAreInOneScale();
            }
            {
                SCOPED_TRACE("TheGamePanelsLeaveTheBoardInView");
                checkTheGamePanelsLeaveTheBoardInView();
            }
            {
                SCOPED_TRACE("TheLogoKeepsItsAspectRatio");
                checkTheLogoKeepsItsAspectRatio();
            }
            {
                SCOPED_TRACE("TheMenuIsCentred");
                checkTheMenuIsCentred();
            }
            {
                SCOPED_TRACE("ThePanelsDrawOpaqueOverTheScene");
                checkThePanelsDrawOpaqueOverTheScene();
            }
            {
                SCOPED_TRACE("EachControlOfTheMenuTakesItsOwnClicks");
                checkEachControlOfTheMenuTakesItsOwnClicks();
            }
            {
                SCOPED_TRACE("NoTwoElementsShownTogetherOverlapOrTouch");
                checkNoTwoElementsShownTogetherOverlapOrTouch();
            }
            stop();
        }
        std::cout << "largest text-to-box ratio in " << GetParam() << " over " << std::size(WindowGrid)
                  << " window sizes: " << largest.ratio << " (" << largest.where << ")" << std::endl;
        RecordProperty("largest_text_to_box_ratio", std::to_string(largest.ratio));
    }

    INSTANTIATE_TEST_SUITE_P(Languages, GuiLayoutTest, ::testing::Values("English", "German"),
                             [](const ::testing::TestParamInfo<const char*>& testInfo) {
                                 return std::string(testInfo.param);
                             });
}
