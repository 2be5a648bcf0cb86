// Who holds a dialog and its parts: the factory leaves a dialog to its parent alone, a dialog
// holds one reference of its own to each part it keeps besides the part's parent, and it lets
// all of them go when it is removed.
#include <functional>
#include <vector>
#include <IGUIStaticText.h>
#include "DialogFixture.h"
#include "gui/dialogs/CGuiVostrelColorDialog.h"
#include "gui/dialogs/CGuiVostrelFileDialog.h"
#include "gui/dialogs/CGuiVostrelFontDialog.h"
#include "gui/dialogs/CGuiVostrelMessageBox.h"
#include "gui/factory/CGuiElementFactory.h"
#include "gui/widgets/CGuiVostrelButton.h"
#include "gui/widgets/CGuiVostrelEditBox.h"
#include "gui/widgets/CGuiVostrelListBox.h"
#include "gui/widgets/CGuiVostrelWindow.h"

using namespace vostrel::gui;
using Elements = std::vector<irr::gui::IGUIElement*>;

namespace
{
    struct SDialogCase
    {
        const char* name;
        std::function<irr::gui::IGUIElement*(CGuiElementFactory&)> make;
        // The parts the dialog holds besides their parent.
        std::function<Elements(irr::gui::IGUIElement*)> kept;
        // Parts only their parent holds.
        std::function<Elements(irr::gui::IGUIElement*)> borrowed;
    };

    Elements fileDialogParts(irr::gui::IGUIElement* element)
    {
        auto* d = static_cast<CGuiVostrelFileDialog*>(element);
        Elements parts{d->getWindow(),       d->getPathBox(),      d->getNameBox(),   d->getFileList(),
                       d->getSelectButton(), d->getCancelButton(), d->getFolderTree()};
        if (d->getMode() != 2)
            parts.push_back(d->getTypeBox());
        return parts;
    }

    Elements none(irr::gui::IGUIElement*) { return {}; }

    const SDialogCase Cases[] = {
        {"file open", [](CGuiElementFactory& f) { return f.addFileOpenDialog(nullptr, -1, "/", {L".png"}); },
         fileDialogParts, none},
        {"folder", [](CGuiElementFactory& f) { return f.addFolderDialog(nullptr, -1, "/"); }, fileDialogParts, none},
        {"colour",
         [](CGuiElementFactory& f) { return f.addColorDialog(nullptr, -1, irr::video::SColor(255, 1, 2, 3)); },
         [](irr::gui::IGUIElement* element) {
             auto* d = static_cast<CGuiVostrelColorDialog*>(element);
             Elements parts{d->getPreview(), d->getWindow(), d->getSelectButton(), d->getCancelButton()};
             for (irr::u32 row = 0; row < 4; ++row)
             {
                 parts.push_back(d->getScrollBar(row));
                 parts.push_back(d->getEditBox(row));
             }
             return parts;
         },
         none},
        {"font", [](CGuiElementFactory& f) { return f.addFontDialog(nullptr, -1, "a;b"); },
         [](irr::gui::IGUIElement* element) {
             auto* d = static_cast<CGuiVostrelFontDialog*>(element);
             return Elements{d->getWindow(),    d->getSelectButton(), d->getCancelButton(), d->getRemoveButton(),
                             d->getAddButton(), d->getFamilyBox(),    d->getStyleBox(),     d->getFontList()};
         },
         none},
        {"message box",
         [](CGuiElementFactory& f) { return f.addMessageBox(nullptr, -1, L"Sure?", true, true, true, true, false); },
         [](irr::gui::IGUIElement* element) {
             return Elements{static_cast<CGuiVostrelMessageBox*>(element)->getMessageText()};
         },
         [](irr::gui::IGUIElement* element) {
             auto* box = static_cast<CGuiVostrelMessageBox*>(element);
             return Elements{box->getButton(0), box->getButton(1), box->getButton(2), box->getButton(3)};
         }},
    };
}

class DialogReferencesTest : public DialogFixture
{};

// Counts up when the part it is a child of lets it go.
struct SGoneProbe : irr::gui::IGUIElement
{
    SGoneProbe(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent, int* newGone)
        : irr::gui::IGUIElement(irr::gui::EGUIET_ELEMENT, env, parent, -1, irr::core::rect<irr::s32>(0, 0, 1, 1)),
          gone(newGone)
    {}
    ~SGoneProbe() override { ++*gone; }
    int* gone;
};

TEST_F(DialogReferencesTest, TheDialogHoldsItsPartsOnceAndLetsThemGoWithIt)
{
    CGuiElementFactory factory(env, nullptr, nullptr);
    for (const SDialogCase& c : Cases)
    {
        SCOPED_TRACE(c.name);
        irr::gui::IGUIElement* dialog = c.make(factory);
        ASSERT_NE(dialog, nullptr);
        // The environment holds the focused element too (a modal screen keeps the focus on its
        // window).
        auto focus = [this](irr::gui::IGUIElement* e) { return e == env->getFocus() ? 1 : 0; };
        EXPECT_EQ(dialog->getReferenceCount(), 1 + focus(dialog)) << "only its parent holds the dialog";

        const Elements kept = c.kept(dialog);
        const Elements borrowed = c.borrowed(dialog);
        for (irr::gui::IGUIElement* part : kept)
        {
            ASSERT_NE(part, nullptr);
            EXPECT_NE(part->getParent(), nullptr);
            EXPECT_EQ(part->getReferenceCount(), 2 + focus(part))
                << "its parent and the dialog: " << part->getTypeName();
        }
        for (irr::gui::IGUIElement* part : borrowed)
        {
            ASSERT_NE(part, nullptr);
            EXPECT_EQ(part->getReferenceCount(), 1 + focus(part)) << "its parent alone";
        }

        int gone = 0;
        for (irr::gui::IGUIElement* part : kept)
            (new SGoneProbe(env, part, &gone))->drop();
        dialog->remove();
        // The focus goes with the removed window, as the next click would take it.
        env->setFocus(nullptr);
        EXPECT_EQ(gone, static_cast<int>(kept.size())) << "every part went with the dialog";
        EXPECT_EQ(rootChildren(), 0u);
    }
}
