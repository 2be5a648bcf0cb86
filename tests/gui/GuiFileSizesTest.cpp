#include <cmath>
#include <cstring>
#include <cwchar>
#include <functional>
#include <string>
#include <IGUIComboBox.h>
#include "support/CaptureLogger.h"
#include "WidgetFixture.h"
#include "gui/dialogs/CGuiVostrelMessageBox.h"
#include "gui/factory/CGuiElementFactory.h"
#include "gui/factory/loadGuiFile.h"
#include "gui/tree/CGuiDeletionQueue.h"
#include "gui/widgets/CGuiRibbonMenu.h"
#include "gui/widgets/CGuiVostrelButton.h"
#include "gui/widgets/CGuiVostrelCircleBar.h"
#include "gui/widgets/CGuiVostrelLayoutContainer.h"
#include "gui/widgets/CGuiVostrelListBox.h"
#include "gui/widgets/CGuiVostrelProgressBar.h"
#include "helpers/saturatingSize.h"
#include "helpers/StringHelpers.h"

using namespace vostrel::gui;
using irr::core::rect;
using testsupport::CaptureLogger;

// Sizes, positions and factors of a GUI file reach the widgets' arithmetic only after they are
// held to the GUI's range: the sanitizer build stops on any signed overflow or out-of-range
// float conversion, and every build checks the placed rectangles and the warning line.
namespace
{
    class GuiFileSizesTest : public WidgetFixture
    {
    protected:
        void SetUp() override
        {
            WidgetFixture::SetUp();
            CGuiElementFactory* factory = new CGuiElementFactory(env, nullptr, nullptr);
            env->registerGUIElementFactory(factory);
            factory->drop();
        }
        void TearDown() override
        {
            CGuiDeletionQueue::getInstance().flush();
            WidgetFixture::TearDown();
        }

        // Loads one element of the type with the attributes into a fresh 800 x 600 area, draws
        // the area twice (the widgets place themselves at their first draws) and returns the
        // element, or null.
        irr::gui::IGUIElement* load(const std::string& type, const std::string& attributeXml)
        {
            irr::gui::IGUIElement* area = addArea(800, 600);
            std::string xml = "<?xml version=\"1.0\"?>\n<element type=\"" + type + "\"><attributes>" + attributeXml +
                              "</attributes></element>\n";
            irr::io::IReadFile* in = device->getFileSystem()->createMemoryReadFile(
                &xml[0], static_cast<irr::s32>(xml.size()), "sizes.xml", false);
            env->loadGUI(in, area);
            in->drop();
            area->draw();
            area->draw();
            return area->getChildren().empty() ? nullptr : *area->getChildren().begin();
        }

        // Every rectangle of the element and its children lies in the GUI's range (a sum of two
        // held values at most; the engine widens an empty element to one pixel).
        static void expectInRange(irr::gui::IGUIElement* e, const std::string& what)
        {
            const rect<irr::s32> r = e->getRelativePosition();
            const irr::s32 corners[] = {r.UpperLeftCorner.X, r.UpperLeftCorner.Y, r.LowerRightCorner.X,
                                        r.LowerRightCorner.Y};
            for (irr::s32 c : corners)
                EXPECT_LE(std::abs(static_cast<long long>(c)), 2 * vostrel::MaxGuiSize)
                    << what << ": " << e->getTypeName() << " at " << r.UpperLeftCorner.X << "," << r.UpperLeftCorner.Y
                    << " " << r.LowerRightCorner.X << "," << r.LowerRightCorner.Y;
            for (irr::gui::IGUIElement* child : e->getChildren())
                if (!child->isSubElement())
                    expectInRange(child, what);
        }
    };

    // How a hostile text reads: an int attribute takes "4000000000" beyond its range, "1e30" as 1
    // and "nan" or "inf" as 0; a
    // float attribute reads "1e39" as infinity; a rectangle's corner is read as a float and cut
    // to an int by the engine.
    struct SValue
    {
        const char* text;
        bool intOutOfRange;
        bool floatOutOfRange;
    };
    const SValue HostileValues[] = {
        {"2147483647", true, true}, {"-2147483648", true, true}, {"4000000000", true, true},
        {"1e30", false, true},      {"-1e30", false, true},      {"1e39", false, true},
        {"-1e39", false, true},     {"nan", false, false},       {"inf", false, false},
    };

    enum EKind
    {
        EK_INT,
        EK_FLOAT,
        EK_SILENT
    };

    TEST_F(GuiFileSizesTest, HostileSizesFromAGuiFileAreHeldAndReported)
    {
        struct SCase
        {
            const char* type;
            const char* attribute;
            // "{v}" stands for the hostile value.
            const char* attributes;
            EKind kind;
        };
        const SCase cases[] = {
            {"VostrelLayoutContainer", "Size1",
             "<enum name=\"Direction\" value=\"Columns\"/><enum name=\"Fill1\" value=\"Grid\"/>"
             "<int name=\"Size1\" value=\"{v}\"/><enum name=\"Fill2\" value=\"Grid\"/><int name=\"Size2\" "
             "value=\"{v}\"/><enum name=\"Fill3\" value=\"Fill\"/>",
             EK_INT},
            {"VostrelLayoutContainer", "Percent1",
             "<enum name=\"Direction\" value=\"Rows\"/><enum name=\"Fill1\" value=\"Factor\"/>"
             "<float name=\"Percent1\" value=\"{v}\"/><enum name=\"Fill2\" value=\"Factor\"/><float "
             "name=\"Percent2\" value=\"{v}\"/><enum name=\"Fill3\" value=\"Fill\"/>",
             EK_FLOAT},
            {"VostrelLayoutContainer", "Rows",
             "<int name=\"Rows\" value=\"{v}\"/><enum name=\"Fill1\" value=\"Grid\"/><int name=\"Size1\" "
             "value=\"50\"/>",
             EK_INT},
            {"VostrelAnchorTab", "Rect",
             "<rect name=\"Rect\" value=\"{v}, 0, 100, 100\"/><dimension2d name=\"WindowSize\" value=\"1, 1\"/>"
             "<enum name=\"AnchorH\" value=\"Right\"/><enum name=\"AnchorV\" value=\"Bottom\"/>",
             EK_FLOAT},
            {"VostrelAnchorTab", "Rect",
             "<rect name=\"Rect\" value=\"0, 0, {v}, {v}\"/><dimension2d name=\"WindowSize\" value=\"1, 1\"/>"
             "<enum name=\"AnchorH\" value=\"Center\"/><enum name=\"AnchorV\" value=\"Center\"/>",
             EK_FLOAT},
            {"VostrelAnchorTab", "WindowSize",
             "<rect name=\"Rect\" value=\"10, 10, 100, 100\"/><dimension2d name=\"WindowSize\" value=\"{v}, {v}\"/>"
             "<enum name=\"AnchorH\" value=\"Right\"/><enum name=\"AnchorV\" value=\"Top\"/>",
             EK_SILENT},
            {"VostrelGridTab", "GridSize",
             "<dimension2d name=\"GridSize\" value=\"{v}, {v}\"/><enum name=\"AnchorH\" value=\"Right\"/>"
             "<enum name=\"AnchorV\" value=\"Center\"/>",
             EK_FLOAT},
            {"VostrelProgressBar", "Pos",
             "<rect name=\"Rect\" value=\"10, 10, 310, 40\"/><float name=\"Pos\" value=\"{v}\"/>"
             "<enum name=\"Direction\" value=\"Up\"/>",
             EK_FLOAT},
            {"VostrelProgressBar", "Border",
             "<rect name=\"Rect\" value=\"10, 10, 310, 40\"/><float name=\"Pos\" value=\"50\"/>"
             "<int name=\"Border\" value=\"{v}\"/>",
             EK_INT},
            {"VostrelCircleBar", "OuterRadius",
             "<rect name=\"Rect\" value=\"10, 10, 310, 310\"/><int name=\"OuterRadius\" value=\"{v}\"/>"
             "<int name=\"InnerRadius\" value=\"{v}\"/>",
             EK_INT},
        };
        for (const SCase& c : cases)
        {
            for (const SValue& v : HostileValues)
            {
                std::string xml = c.attributes;
                for (std::size_t at = xml.find("{v}"); at != std::string::npos; at = xml.find("{v}"))
                    xml.replace(at, 3, v.text);
                const std::string what = std::string(c.type) + " " + c.attribute + "=" + v.text;
                CaptureLogger log;
                irr::gui::IGUIElement* e = load(c.type, xml);
                ASSERT_NE(e, nullptr) << what;
                EXPECT_STREQ(e->getTypeName(), c.type) << what;
                expectInRange(e, what);
                const bool reported = c.kind == EK_INT ? v.intOutOfRange : c.kind == EK_FLOAT && v.floatOutOfRange;
                const std::wstring line = std::wstring(c.type, c.type + std::strlen(c.type)) + L": the attribute \"" +
                                          std::wstring(c.attribute, c.attribute + std::strlen(c.attribute)) + L"\"";
                EXPECT_EQ(log.contains(line, irr::ELL_WARNING), reported) << what;
                e->getParent()->remove();
            }
        }
    }

    // The engine's own placement code (inline, so compiled into every widget) adds and subtracts
    // the corners of the element's rectangle: each own widget holds it before that code runs.
    TEST_F(GuiFileSizesTest, EveryOwnWidgetHoldsItsRectangle)
    {
        const char* const types[] = {
            "RibbonMenu",     "LogDisplay",         "VostrelStaticText", "VostrelButton",
            "VostrelEditBox", "VostrelListBox",     "VostrelWindow",     "VostrelLayoutContainer",
            "VostrelGridTab", "VostrelProgressBar", "VostrelCircleBar",  "VostrelAnchorTab"};
        const char* const rects[] = {"{v}, 0, 100, 100", "0, {v}, 100, 100", "0, 0, {v}, {v}", "{v}, {v}, {v}, {v}"};
        for (const char* type : types)
        {
            for (const char* r : rects)
            {
                for (const SValue& v : HostileValues)
                {
                    std::string value = r;
                    for (std::size_t at = value.find("{v}"); at != std::string::npos; at = value.find("{v}"))
                        value.replace(at, 3, v.text);
                    const std::string what = std::string(type) + " Rect=" + value;
                    CaptureLogger log;
                    irr::gui::IGUIElement* e = load(type, "<rect name=\"Rect\" value=\"" + value + "\"/>");
                    ASSERT_NE(e, nullptr) << what;
                    expectInRange(e, what);
                    const std::wstring line =
                        std::wstring(type, type + std::strlen(type)) + L": the attribute \"Rect\"";
                    EXPECT_EQ(log.contains(line, irr::ELL_WARNING), v.floatOutOfRange) << what;
                    e->getParent()->remove();
                }
            }
        }
    }

    // The values the widgets kept from such a file.
    TEST_F(GuiFileSizesTest, HeldValuesKeepTheirSignAndRefuseNonNumbers)
    {
        CaptureLogger log;
        auto* c = static_cast<CGuiVostrelLayoutContainer*>(
            load("VostrelLayoutContainer",
                 "<enum name=\"Fill1\" value=\"Grid\"/><int name=\"Size1\" value=\"-2147483648\"/>"
                 "<enum name=\"Fill2\" value=\"Factor\"/><float name=\"Percent2\" value=\"1e39\"/>"
                 "<enum name=\"Fill3\" value=\"Factor\"/><float name=\"Percent3\" value=\"-1e30\"/>"
                 "<int name=\"Rows\" value=\"2147483647\"/>"));
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->getPortionCount(), 3u);
        EXPECT_EQ(c->getPortion(0).size, -vostrel::MaxGuiSize);
        // Infinity is no factor: the default, the whole extent once.
        EXPECT_EQ(c->getPortion(1).percent, 1.0f);
        EXPECT_EQ(c->getPortion(2).percent, -1000.0f);
        EXPECT_EQ(c->getRows(), vostrel::MaxGuiSize);
        EXPECT_TRUE(log.contains(L"VostrelLayoutContainer: the attribute \"Percent2\" of the GUI file is not a finite "
                                 L"number; the default is used",
                                 irr::ELL_WARNING));

        auto* bar = static_cast<CGuiVostrelProgressBar*>(load(
            "VostrelProgressBar", "<rect name=\"Rect\" value=\"0, 0, 200, 20\"/><float name=\"Pos\" value=\"1e30\"/>"
                                  "<int name=\"Border\" value=\"0\"/><enum name=\"Direction\" value=\"Right\"/>"));
        ASSERT_NE(bar, nullptr);
        rect<irr::s32> filled;
        ASSERT_TRUE(bar->getBarRectangle(filled));
        // Held to ten bars' length.
        EXPECT_EQ(filled, rect<irr::s32>(0, 0, 2000, 20));
        EXPECT_TRUE(log.contains(L"VostrelProgressBar: the attribute \"Pos\" of the GUI file is out of range; held to "
                                 L"\u00b11000",
                                 irr::ELL_WARNING));
    }

    // Sizes from callers: the same arithmetic, without a file.
    TEST_F(GuiFileSizesTest, HostileSizesFromCallersSaturate)
    {
        const irr::f32 inf = INFINITY;
        const irr::f32 portionFactors[] = {NAN, inf, -inf, 1e30f, -1e30f};
        for (irr::f32 f : portionFactors)
        {
            irr::gui::IGUIElement* area = addArea(800, 600);
            auto* c = new CGuiVostrelLayoutContainer(env, area, -1, rect<irr::s32>(0, 0, 0, 0), nullptr);
            c->drop();
            c->setDirection(ELD_COLUMNS);
            c->addPortion(ELF_FACTOR, 10, f);
            c->addPortion(ELF_GRID, 0x7FFFFFFF, 1.0f);
            c->addPortion(ELF_GRID, -0x7FFFFFFF, 1.0f);
            c->addPortion(ELF_FILL, 10, 1.0f);
            c->draw();
            expectInRange(c, "factor " + std::to_string(f));
            area->remove();
        }

        // Enough held portions that their plain sum would pass the largest s32.
        {
            irr::gui::IGUIElement* area = addArea(800, 600);
            auto* c = new CGuiVostrelLayoutContainer(env, area, -1, rect<irr::s32>(0, 0, 0, 0), nullptr);
            c->drop();
            c->setDirection(ELD_ROWS);
            for (int i = 0; i < 2100; ++i)
                c->addPortion(ELF_GRID, 0x7FFFFFFF, 1.0f);
            c->addPortion(ELF_FILL, 10, 1.0f);
            c->draw();
            expectInRange(c, "2100 portions");
            area->remove();
        }

        rect<irr::s32> bar;
        const irr::f32 positions[] = {inf, 1e30f, 3e9f};
        for (irr::f32 pos : positions)
        {
            ASSERT_TRUE(CGuiVostrelProgressBar::computeBar(rect<irr::s32>(0, 0, 100, 10), pos, 0x7FFFFFFF, 0x7FFFFFFF,
                                                           EPD_LEFT, bar));
            EXPECT_LE(std::abs(static_cast<long long>(bar.UpperLeftCorner.X)), 2 * vostrel::MaxGuiSize) << pos;
        }
        EXPECT_FALSE(CGuiVostrelProgressBar::computeBar(rect<irr::s32>(0, 0, 100, 10), NAN, 3, 16, EPD_LEFT, bar));

        irr::gui::IGUIElement* area = addArea(800, 600);
        auto* circle = new CGuiVostrelCircleBar(env, area, -1, rect<irr::s32>(0, 0, 400, 400));
        circle->drop();
        circle->setOuterRadius(0x7FFFFFFF);
        circle->setInnerRadius(-0x7FFFFFFF - 1);
        circle->draw();

        // A list of tall rows: its total height and the scroll to the last row stay in range.
        auto* list = new CGuiVostrelListBox(env, area, -1, rect<irr::s32>(0, 0, 200, 300), nullptr);
        list->drop();
        list->setItemHeight(0x7FFFFFFF);
        list->setAutoScrollEnabled(true);
        for (int i = 0; i < 3000; ++i)
            list->addItem(L"row");
        // Drawn from the top, then scrolled to the end.
        list->draw();
        list->setSelected(2999);
        list->draw();
        EXPECT_EQ(list->getSelected(), 2999);
    }

    // A font may report any size: the dialogs lay out with held text sizes.
    TEST_F(GuiFileSizesTest, AHugeFontLeavesTheMessageBoxInRange)
    {
        font->height = 0x7FFFFFFFu;
        auto* box = new CGuiVostrelMessageBox(env, root, -1, rect<irr::s32>(0, 0, 0, 0), nullptr, nullptr);
        box->drop();
        box->setMessage(L"A message", false);
        box->setButtons(true, true, true, true);
        box->updateLayout();
        // Each text is one held font height high: the box and its buttons are at least that
        // large (a wrapped sum would make them negative).
        EXPECT_GE(box->getRelativePosition().getHeight(), vostrel::MaxGuiSize);
        EXPECT_GE(box->getRelativePosition().getWidth(), vostrel::MaxGuiSize);
        for (irr::s32 kind = 0; kind < 4; ++kind)
        {
            ASSERT_NE(box->getButton(kind), nullptr) << kind;
            EXPECT_GE(box->getButton(kind)->getRelativePosition().getHeight(), vostrel::MaxGuiSize) << kind;
        }

        // The ribbon lays its icons out from the font's height.
        auto* ribbon = new CGuiRibbonMenu(env, addArea(800, 600), -1, rect<irr::s32>(0, 0, 800, 100));
        ribbon->drop();
        ribbon->addGroup(L"Group");
        ribbon->addItem(L"Item", 7, true, false, false, false);
        ribbon->recalculateLayout();
        ribbon->draw();
    }

    // A list's item count beyond the file's attributes is not believed (it would add billions).
    TEST_F(GuiFileSizesTest, ListItemCountBeyondTheFileIsCut)
    {
        CaptureLogger log;
        auto* list = static_cast<CGuiVostrelListBox*>(
            load("VostrelListBox", "<int name=\"ItemCount\" value=\"2147483647\"/><string name=\"text0\" "
                                   "value=\"first\"/><string name=\"text1\" value=\"second\"/>"));
        ASSERT_NE(list, nullptr);
        // Three attributes: the count and two texts.
        ASSERT_EQ(list->getItemCount(), 3u);
        EXPECT_STREQ(list->getListItem(0), L"first");
        EXPECT_STREQ(list->getListItem(1), L"second");
        EXPECT_TRUE(log.contains(L"ItemCount 2147483647 is more than its attributes hold", irr::ELL_WARNING));

        CaptureLogger quiet;
        list = static_cast<CGuiVostrelListBox*>(
            load("VostrelListBox", "<int name=\"ItemCount\" value=\"1\"/><string name=\"text0\" value=\"only\"/>"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getItemCount(), 1u);
        EXPECT_FALSE(quiet.contains(L"ItemCount"));
    }
}

namespace
{
    // The GUI file loader holds every attribute before the element sees it, the engine's own
    // widgets too: counts they would loop over, texts they would lay out, rectangles their
    // inline placement code adds up.
    class GuiFileLoaderTest : public GuiFileSizesTest
    {
    protected:
        irr::gui::IGUIElement* loadThroughTheLoader(const std::string& type, const std::string& attributeXml)
        {
            irr::gui::IGUIElement* area = addArea(800, 600);
            std::string xml = "<?xml version=\"1.0\"?>\n<irr_gui><element type=\"" + type +
                              "\"><attributes><string name=\"Name\" value=\"Hostile\"/>" + attributeXml +
                              "</attributes></element></irr_gui>\n";
            irr::io::IReadFile* in = device->getFileSystem()->createMemoryReadFile(
                &xml[0], static_cast<irr::s32>(xml.size()), "hostile.xml", false);
            EXPECT_TRUE(loadGuiFile(env, in, area));
            in->drop();
            area->draw();
            return area->getChildren().empty() ? nullptr : *area->getChildren().begin();
        }
    };

    TEST_F(GuiFileLoaderTest, EngineWidgetsGetHeldCountsTextsAndRectangles)
    {
        const std::string items = "<string name=\"Item0Text\" value=\"a\"/><string name=\"Item1Text\" value=\"b\"/>";
        const struct
        {
            const char* type;
            const char* attribute;
            std::string attributes;
            // What the element must show afterwards.
            std::function<bool(irr::gui::IGUIElement*)> check;
        } rows[] = {
            // The combo box adds as many items as the count says: the menu never came, and
            // memory grew by 30 MB a second.
            {"comboBox", "ItemCount", "<int name=\"ItemCount\" value=\"2147483647\"/>" + items,
             [](irr::gui::IGUIElement* e) {
                 auto* combo = static_cast<irr::gui::IGUIComboBox*>(e);
                 return combo->getItemCount() <= 5u && std::wstring(combo->getItem(1)) == L"b";
             }},
            {"comboBox", "ItemCount", "<int name=\"ItemCount\" value=\"-1\"/>" + items,
             [](irr::gui::IGUIElement* e) { return static_cast<irr::gui::IGUIComboBox*>(e)->getItemCount() == 0; }},
            {"comboBox", "ItemCount", "<int name=\"ItemCount\" value=\"-2147483648\"/>" + items,
             [](irr::gui::IGUIElement* e) { return static_cast<irr::gui::IGUIComboBox*>(e)->getItemCount() == 0; }},
            {"comboBox", "MaxSelectionRows", "<int name=\"MaxSelectionRows\" value=\"-2147483648\"/>",
             [](irr::gui::IGUIElement*) { return true; }},
            // A caption the layout takes seconds to wrap.
            {"VostrelStaticText", "Caption",
             "<bool name=\"WordWrap\" value=\"true\"/><string name=\"Caption\" value=\"" + std::string(50000, 'w') +
                 "\"/>",
             [](irr::gui::IGUIElement* e) { return std::wcslen(e->getText()) == std::size_t(MaxGuiFileTextLength); }},
            {"staticText", "Caption", "<string name=\"Caption\" value=\"" + std::string(50000, 'w') + "\"/>",
             [](irr::gui::IGUIElement* e) { return std::wcslen(e->getText()) == std::size_t(MaxGuiFileTextLength); }},
            // Rectangles at the int's ends reach the engine's inline placement code.
            // (The engine reads a corner as a float, so the largest int comes out as the smallest.)
            {"tab", "Rect", "<rect name=\"Rect\" value=\"-2147483648, -2147483648, 2147483647, 2147483647\"/>",
             [](irr::gui::IGUIElement* e) {
                 return e->getRelativePosition().UpperLeftCorner ==
                        irr::core::position2di(-vostrel::MaxGuiSize, -vostrel::MaxGuiSize);
             }},
            {"comboBox", "Rect", "<rect name=\"Rect\" value=\"-2147483648, 0, 100, 2147483647\"/>",
             [](irr::gui::IGUIElement* e) {
                 return e->getRelativePosition().UpperLeftCorner.X == -vostrel::MaxGuiSize;
             }},
            {"tab", "MinSize", "<position name=\"MinSize\" value=\"-2147483648, 2147483647\"/>",
             [](irr::gui::IGUIElement*) { return true; }},
            {"editBox", "MaxChars", "<int name=\"MaxChars\" value=\"2147483647\"/>",
             [](irr::gui::IGUIElement*) { return true; }},
        };
        for (const auto& row : rows)
        {
            const std::string what = std::string(row.type) + " " + row.attribute;
            CaptureLogger log;
            irr::gui::IGUIElement* e = loadThroughTheLoader(row.type, row.attributes);
            ASSERT_NE(e, nullptr) << what;
            EXPECT_TRUE(row.check(e)) << what;
            expectInRange(e, what);
            const std::wstring line = L"GUI file: the attribute \"" + vostrel::toWideString(row.attribute) +
                                      L"\" of the element " + vostrel::toWideString(e->getTypeName()) +
                                      L" \"Hostile\" is ";
            EXPECT_TRUE(log.contains(line, irr::ELL_WARNING)) << what;
            e->getParent()->remove();
        }
    }

    // Values in range load as they are, unlogged; the id is any int.
    TEST_F(GuiFileLoaderTest, ValuesInRangeAndTheIdLoadAsTheyAre)
    {
        CaptureLogger log;
        irr::gui::IGUIElement* e = loadThroughTheLoader(
            "comboBox", "<int name=\"Id\" value=\"2147483647\"/><rect name=\"Rect\" value=\"10, 20, 110, 40\"/>"
                        "<int name=\"ItemCount\" value=\"2\"/><string name=\"Item0Text\" value=\"a\"/>"
                        "<string name=\"Item1Text\" value=\"R&amp;D\"/><int name=\"Selected\" value=\"1\"/>");
        ASSERT_NE(e, nullptr);
        auto* combo = static_cast<irr::gui::IGUIComboBox*>(e);
        EXPECT_EQ(e->getID(), 2147483647);
        EXPECT_EQ(e->getRelativePosition(), rect<irr::s32>(10, 20, 110, 40));
        ASSERT_EQ(combo->getItemCount(), 2u);
        // The safe reader keeps the whole value (the engine's own reader read "R&").
        EXPECT_EQ(std::wstring(combo->getItem(1)), L"R&D");
        EXPECT_EQ(combo->getSelected(), 1);
        EXPECT_FALSE(log.contains(L"GUI file:"));
    }

    // Elements nested without end are made down to a depth (the engine's loader recursed once
    // per level, into a stack overflow); the same depth in a file that an editor began with the
    // UTF-8 byte order mark.
    TEST_F(GuiFileLoaderTest, NestingIsHeldToADepth)
    {
        for (const std::string& mark : {std::string(), std::string("\xEF\xBB\xBF")})
        {
            SCOPED_TRACE(mark.empty() ? "without a mark" : "with the mark");
            std::string xml = mark + "<?xml version=\"1.0\"?>\n<irr_gui>";
            for (int i = 0; i < 5000; ++i)
                xml += "<element type=\"tab\">";
            xml += "</irr_gui>\n";
            irr::gui::IGUIElement* area = addArea(800, 600);
            irr::io::IReadFile* in = device->getFileSystem()->createMemoryReadFile(
                &xml[0], static_cast<irr::s32>(xml.size()), "deep.xml", false);
            CaptureLogger log;
            EXPECT_TRUE(loadGuiFile(env, in, area));
            in->drop();
            int depth = 0;
            for (irr::gui::IGUIElement* e = area; !e->getChildren().empty(); e = *e->getChildren().begin())
                ++depth;
            EXPECT_EQ(depth, MaxGuiFileDepth);
            EXPECT_TRUE(log.contains(L"nested deeper than", irr::ELL_WARNING));
        }
    }
}
