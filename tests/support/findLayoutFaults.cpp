/*
 * Walks a visible GUI element tree depth first and collects a text fault for each layout problem
 * it finds: an element outside the screen rectangle, a clipped element outside its parent,
 * single-line text wider or taller than its element, and visible siblings whose drawn areas
 * overlap. Each fault names the elements by type, text and absolute rectangle. Only visible
 * children are checked and descended into, so hidden subtrees are skipped entirely. The result is
 * empty when the environment or the top element is null, or the top is hidden.
 */
#include "support/findLayoutFaults.h"
#include <algorithm>
#include <sstream>

namespace testsupport
{
    namespace
    {
        std::string describe(irr::gui::IGUIElement* element)
        {
            std::ostringstream out;
            const irr::core::recti& r = element->getAbsolutePosition();
            // Gives the form: type name, quoted text, then (left,top - right,bottom), e.g. "...
            // \"OK\" (10,20 - 110,50)".
            out << element->getTypeName() << " \"" << irr::core::stringc(element->getText()).c_str() << "\" ("
                << r.UpperLeftCorner.X << "," << r.UpperLeftCorner.Y << " - " << r.LowerRightCorner.X << ","
                << r.LowerRightCorner.Y << ")";
            return out.str();
        }

        bool inside(const irr::core::recti& inner, const irr::core::recti& outer)
        {
            // Touching edges count as inside, so a child that fills its parent exactly is no
            // fault.
            return inner.UpperLeftCorner.X >= outer.UpperLeftCorner.X &&
                   inner.UpperLeftCorner.Y >= outer.UpperLeftCorner.Y &&
                   inner.LowerRightCorner.X <= outer.LowerRightCorner.X &&
                   inner.LowerRightCorner.Y <= outer.LowerRightCorner.Y;
        }

        // The font a single-line text element draws with; null for other elements and for texts
        // that wrap (their height is the element's business).
        irr::gui::IGUIFont* singleLineFont(irr::gui::IGUIElement* element)
        {
            // A wrapping static text is left out because its height follows its lines rather than
            // one font line.
            if (auto* text = dynamic_cast<irr::gui::IGUIStaticText*>(element))
                return text->isWordWrapEnabled() ? nullptr : text->getActiveFont();
            if (auto* button = dynamic_cast<irr::gui::IGUIButton*>(element))
                return button->getActiveFont();
            return nullptr;
        }

        // Where an element draws: the whole rectangle, except for a static text without border
        // and background, which draws only its lines (placed by its vertical alignment).
        irr::core::recti drawnRect(irr::io::IFileSystem* files, irr::gui::IGUIElement* element)
        {
            irr::core::recti rect = element->getAbsolutePosition();
            auto* text = dynamic_cast<irr::gui::IGUIStaticText*>(element);
            if (text == nullptr || text->isDrawBorderEnabled() || text->isDrawBackgroundEnabled())
                return rect;
            // Capped at the element's height, so text taller than its box is still placed within
            // the box.
            const irr::s32 height = std::min(text->getTextHeight(), rect.getHeight());
            irr::io::SAttributeReadWriteOptions options;
            irr::io::IAttributes* attributes = files->createEmptyAttributes();
            element->serializeAttributes(attributes, &options);
            // The vertical alignment is read back from the element's serialized attributes, which
            // is why drawnRect needs the file system for an attribute container; the container is
            // dropped right after.
            const std::string vertical = attributes->getAttributeAsEnumeration("VTextAlign");
            attributes->drop();
            // Example: in a 40-high box, 16-high centred text starts 12 below the top and ends 28
            // below it; lower-right alignment starts it 24 below. Any other alignment keeps the
            // top.
            if (vertical == "center")
                rect.UpperLeftCorner.Y += (rect.getHeight() - height) / 2;
            else if (vertical == "lowerRight")
                rect.UpperLeftCorner.Y = rect.LowerRightCorner.Y - height;
            rect.LowerRightCorner.Y = rect.UpperLeftCorner.Y + height;
            return rect;
        }

        void walk(irr::io::IFileSystem* files, irr::gui::IGUIElement* element, const irr::core::recti& screen,
                  std::vector<std::string>& faults)
        {
            const irr::core::recti& rect = element->getAbsolutePosition();
            if (!inside(rect, screen))
                faults.push_back("off the screen: " + describe(element));
            irr::gui::IGUIElement* parent = element->getParent();
            // Elements marked not clipped may extend past their parent, so only clipped ones are
            // checked against it.
            if (parent != nullptr && !element->isNotClipped() && !inside(rect, parent->getAbsolutePosition()))
                faults.push_back("outside its parent " + describe(parent) + ": " + describe(element));
            const wchar_t* text = element->getText();
            // Skipped for empty text and for any element singleLineFont gives no font for.
            if (irr::gui::IGUIFont* font = singleLineFont(element); font != nullptr && text != nullptr && *text != 0)
            {
                const irr::core::dimension2du size = font->getDimension(text);
                // Compares the font's measured size with the whole element rectangle; for example,
                // 120-wide text in a 100-wide button is reported as cut.
                if (static_cast<irr::s32>(size.Width) > rect.getWidth() ||
                    static_cast<irr::s32>(size.Height) > rect.getHeight())
                {
                    std::ostringstream out;
                    out << "text of " << size.Width << " x " << size.Height << " cut: " << describe(element);
                    faults.push_back(out.str());
                }
            }
            std::vector<irr::gui::IGUIElement*> shown;
            for (irr::gui::IGUIElement* child : element->getChildren())
                if (child->isVisible())
                    shown.push_back(child);
            // Each pair of visible siblings is compared once (i < j); elements in different
            // branches are not compared with each other.
            for (size_t i = 0; i < shown.size(); ++i)
                for (size_t j = i + 1; j < shown.size(); ++j)
                {
                    irr::core::recti overlap = drawnRect(files, shown[i]);
                    overlap.clipAgainst(drawnRect(files, shown[j]));
                    // Only a positive width and height count as overlap, so rectangles that merely
                    // share an edge are not reported.
                    if (overlap.getWidth() > 0 && overlap.getHeight() > 0)
                        faults.push_back("overlap: " + describe(shown[i]) + " and " + describe(shown[j]));
                }
            // Recursion follows the sibling checks, so a parent's faults appear before its
            // children's.
            for (irr::gui::IGUIElement* child : shown)
                walk(files, child, screen, faults);
        }
    }

    std::vector<std::string> findLayoutFaults(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* top,
                                              const irr::core::recti& screen)
    {
        std::vector<std::string> faults;
        if (env != nullptr && top != nullptr && top->isVisible())
            walk(env->getFileSystem(), top, screen, faults);
        return faults;
    }
}
