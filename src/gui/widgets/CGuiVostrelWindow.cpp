#include "gui/widgets/CGuiVostrelWindow.h"
#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include "gui/tree/readAttributeOr.h"
#include "gui/widgets/getCustomGuiElementTypes.h"
#include "helpers/saturatingSize.h"

namespace vostrel
{
    namespace gui
    {
        CGuiVostrelWindow::CGuiVostrelWindow(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent, irr::s32 id,
                                             const irr::core::rect<irr::s32>& rectangle, font::IFontManager*)
            : irr::gui::CGUIWindow(env, parent, id, rectangle)
        {
            Type = toEngineType(ECGET_WINDOW);
            laidOut = false;
            if (env == nullptr)
                return;
            // A modal screen that holds nothing but this window is its screen already: a GUI
            // file stores the window inside the screen it was made in. (A second screen inside
            // it would make the engine's screens ask each other for their visibility forever.)
            if (parent != nullptr && parent->getType() == irr::gui::EGUIET_MODAL_SCREEN &&
                parent->getChildren().size() == 1)
                return;
            // The environment's modal screen takes the root for a null parent; the parent holds
            // its only reference. Adding the window moves it out of the parent into the screen
            // (and gives it the focus, which holds a reference of its own).
            irr::gui::IGUIElement* screen = env->addModalScreen(parent);
            if (screen != nullptr)
                screen->addChild(this);
        }

        CGuiVostrelWindow::~CGuiVostrelWindow() = default;

        const irr::c8* CGuiVostrelWindow::getTypeName() const { return getCustomGuiElementTypeName(ECGET_WINDOW); }

        irr::s32 CGuiVostrelWindow::getFontHeight() const
        {
            irr::gui::IGUISkin* skin = Environment != nullptr ? Environment->getSkin() : nullptr;
            irr::gui::IGUIFont* font = skin != nullptr ? skin->getFont(irr::gui::EGDF_DEFAULT) : nullptr;
            // Held: the title-bar layout and fitAndCenter multiply and add it.
            return font != nullptr ? saturatingSize(font->getDimension(L"Hello World").Height) : 0;
        }

        void CGuiVostrelWindow::updateAbsolutePosition()
        {
            irr::gui::CGUIWindow::updateAbsolutePosition();

            const irr::s32 h = getFontHeight();
            const irr::s32 step = h * 11 / 10;
            irr::core::rect<irr::s32> button(0, 0, h, h);
            button += irr::core::position2d<irr::s32>(AbsoluteClippingRect.getWidth() - step, h / 10);
            irr::gui::IGUIButton* buttons[] = {getCloseButton(), getMinimizeButton(), getMaximizeButton()};
            for (irr::gui::IGUIButton* b : buttons)
            {
                if (b == nullptr || !b->isVisible())
                    continue;
                b->setRelativePosition(button);
                button -= irr::core::position2d<irr::s32>(step, 0);
            }
        }

        void CGuiVostrelWindow::draw()
        {
            if (!laidOut)
            {
                updateAbsolutePosition();
                laidOut = true;
            }
            irr::gui::CGUIWindow::draw();
        }

        void CGuiVostrelWindow::deserializeAttributes(irr::io::IAttributes* in,
                                                      irr::io::SAttributeReadWriteOptions* options)
        {
            holdRectAttribute(in, getTypeName());
            irr::gui::CGUIWindow::deserializeAttributes(in, options);
        }

        void CGuiVostrelWindow::fitAndCenter()
        {
            irr::u32 width = 0;
            irr::u32 height = 0;
            for (irr::gui::IGUIElement* child : Children)
            {
                if (child->isSubElement())
                    continue;
                const irr::core::position2d<irr::s32> corner = child->getRelativePosition().LowerRightCorner;
                // A corner left of or above the window adds nothing (it is no huge extent).
                if (corner.X > 0 && static_cast<irr::u32>(corner.X) > width)
                    width = static_cast<irr::u32>(corner.X);
                if (corner.Y > 0 && static_cast<irr::u32>(corner.Y) > height)
                    height = static_cast<irr::u32>(corner.Y);
            }
            const irr::s32 h = getFontHeight();
            // The children's corners may be anywhere up to the largest s32: the sums saturate.
            const irr::s32 fullWidth = saturatingSum(width, h);
            const irr::s32 fullHeight = saturatingSum(height, h);

            irr::core::dimension2d<irr::s32> area(0, 0);
            if (Parent != nullptr)
                area = Parent->getRelativePosition().getSize();
            const irr::s32 x = area.Width / 2 - fullWidth / 2;
            const irr::s32 y = area.Height / 2 - fullHeight / 2;
            setRelativePosition(irr::core::rect<irr::s32>(x, y, x + fullWidth, y + fullHeight));
        }
    }
}
