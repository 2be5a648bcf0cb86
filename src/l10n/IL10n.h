#pragma once
#include <string>
#include <vector>
#include <IReferenceCounted.h>
#include <IGUIElement.h>

namespace vostrel
{
    namespace l10n
    {
        class ICustomLocalizer;

        // The localizer: translates shown texts between the default language (whose texts are
        // the keys) and the languages read from language files, for single texts and for whole
        // GUI trees. Main thread only.
        class IL10n : public irr::IReferenceCounted
        {
        public:
            virtual ~IL10n() = default;

            virtual const std::wstring& getDefaultLanguage() = 0;
            // Registers (or re-registers) a language and reads its language file.
            virtual void addLanguage(const std::wstring& name, const std::string& file) = 0;
            // The registered language names, sorted.
            virtual std::vector<std::wstring> getLanguages() = 0;
            // Restores the whole GUI to the default texts, then makes the language current.
            // Translates nothing: the caller localises the root afterwards.
            virtual void setLanguage(const std::wstring& name) = 0;
            virtual const std::wstring& getLanguage() = 0;
            // Translates the element's caption (and, through the custom localizers, its other
            // texts) and, when recursive, its whole subtree. The element is borrowed for the call.
            virtual void localizeElement(irr::gui::IGUIElement* element, bool recursive) = 0;
            // Leaves the element alone until the end of the next pass over the root. Kept, not
            // grabbed: the element must stay alive until then.
            virtual void excludeElement(irr::gui::IGUIElement* element) = 0;
            // Never touches elements of this type while localising.
            virtual void excludeElementType(irr::gui::EGUI_ELEMENT_TYPE type) = 0;
            virtual void noOperation() = 0;
            // Replaces the custom localizer of an element type (grabbed; must not be null).
            virtual void setCustomLocalizer(irr::s32 type, ICustomLocalizer* localizer) = 0;
            // The text in the current language (the text itself when there is no translation).
            virtual std::wstring translate(const std::wstring& text, bool flag) = 0;
            // The default-language text of a shown text.
            virtual std::wstring getDefaultText(const std::wstring& text) = 0;
            // Puts the default-language texts back into the element and its whole subtree
            // (borrowed for the call).
            virtual void restoreElement(irr::gui::IGUIElement* element) = 0;
        };
    }
}
