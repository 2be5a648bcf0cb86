#include "command/CStackObserverDefault.h"
#include <IGUIEnvironment.h>
#include <IGUIElement.h>
#include <IGUISkin.h>
#include <IVideoDriver.h>
#include "font/IFontManager.h"

namespace vostrel
{
    namespace command
    {
        CStackObserverDefault::CStackObserverDefault(irr::gui::IGUIEnvironment* environment,
                                                     irr::gui::IGUIElement* watched, font::IFontManager* manager,
                                                     irr::s32 rowCount, irr::s32 columnCount, const std::string& spec)
            : env(environment), element(watched), lastRect(0, 0, 0, 0), fontManager(share(manager)), rows(rowCount),
              columns(columnCount), fontSize(0), fontSpec(spec)
        {}

        CStackObserverDefault::~CStackObserverDefault() = default;

        void CStackObserverDefault::setElement(irr::gui::IGUIElement* watched)
        {
            element = watched ? watched : (env ? env->getRootGUIElement() : nullptr);
        }

        void CStackObserverDefault::update()
        {
            if (!element)
                return;
            // The environment fits its root to a resized window only when it draws, after this
            // update: the frame after a resize would lay the elements out at the new size with
            // the font of the old one. The root is fitted here first, as the draw would.
            if (irr::video::IVideoDriver* driver = env ? env->getVideoDriver() : nullptr)
            {
                irr::gui::IGUIElement* root = env->getRootGUIElement();
                const irr::core::dimension2du screen = driver->getScreenSize();
                const irr::core::recti window(0, 0, static_cast<irr::s32>(screen.Width),
                                              static_cast<irr::s32>(screen.Height));
                if (root != nullptr && root->getAbsolutePosition() != window)
                    root->setRelativePosition(window);
            }
            const irr::core::recti rect = element->getAbsolutePosition();
            if (rect == lastRect)
                return;
            lastRect = rect;
            // No rows or columns set: nothing sensible to divide by.
            if (rows <= 0 || columns <= 0)
                return;
            const irr::s32 byWidth = rect.getWidth() / columns;
            const irr::s32 byHeight = rect.getHeight() / rows;
            const irr::s32 windowSize = byWidth < byHeight ? byWidth : byHeight;
            fontSize = windowSize > font::MinimumReadableFontSize ? windowSize : font::MinimumReadableFontSize;
            if (!fontManager)
                return;
            fontManager->setDefaultSize(windowSize);
            irr::gui::IGUIFont* font = fontManager->getFont(fontSpec, fontSize);
            irr::gui::IGUISkin* skin = env ? env->getSkin() : nullptr;
            if (font && skin)
            {
                skin->setFont(font, irr::gui::EGDF_DEFAULT);
                // The check box's square grows with its label: the engine's 16 pixels beside a
                // 12-pixel text.
                skin->setSize(irr::gui::EGDS_CHECK_BOX_WIDTH, fontSize * 4 / 3);
            }
            // The engine placed the elements for the new size before the base size changed: the
            // custom-font widgets take their font again now (they apply it at every position
            // update).
            element->updateAbsolutePosition();
        }
    }
}
