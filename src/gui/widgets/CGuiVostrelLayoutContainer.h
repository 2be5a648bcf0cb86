#pragma once
#include <vector>
#include <IGUIElement.h>

namespace vostrel
{
    namespace font
    {
        class IFontManager;
    }

    namespace gui
    {
        enum ELayoutDirection
        {
            ELD_ROWS = 0,
            ELD_COLUMNS = 1
        };

        enum ELayoutFill
        {
            ELF_NONE = 0,
            ELF_FILL = 1,
            ELF_FACTOR = 2,
            ELF_GRID = 3
        };

        // Attribute literals, each table ending with a null pointer.
        extern const irr::c8* const LayoutDirectionNames[];
        extern const irr::c8* const LayoutFillNames[];

        // Fills its parent and divides it into engine tabs ("Container1", "Container2", ...),
        // one per portion, stacked from the top ("Rows") or placed from the left ("Columns").
        // A portion takes a share of the extent, a number of grid units, or a share of what the
        // others leave. The outermost container derives the grid unit from the parent's size and
        // scales the skin's metric sizes with it; nested containers use the outer one's unit.
        // The portions are laid out once, at the first draw that finds them; later size changes
        // reach the tabs through their alignment.
        class CGuiVostrelLayoutContainer : public irr::gui::IGUIElement
        {
        public:
            struct SLayoutPortion
            {
                SLayoutPortion() = default;
                SLayoutPortion(irr::s32 newFill, irr::s32 newSize, irr::f32 newPercent)
                    : fill(newFill), size(newSize), percent(newPercent)
                {}
                SLayoutPortion(const SLayoutPortion&) = default;
                SLayoutPortion& operator=(const SLayoutPortion&) = default;
                virtual ~SLayoutPortion() = default;

                irr::s32 fill = ELF_FILL;
                irr::s32 size = 10;
                irr::f32 percent = 1.0f;
            };

            // The container needs a parent. The font manager is kept as a plain pointer.
            CGuiVostrelLayoutContainer(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent, irr::s32 id,
                                       const irr::core::rect<irr::s32>& rectangle, font::IFontManager* newFontManager);
            ~CGuiVostrelLayoutContainer() override;

            void updateAbsolutePosition() override;
            void draw() override;
            const irr::c8* getTypeName() const override;
            void serializeAttributes(irr::io::IAttributes* out,
                                     irr::io::SAttributeReadWriteOptions* options = 0) const override;
            void deserializeAttributes(irr::io::IAttributes* in,
                                       irr::io::SAttributeReadWriteOptions* options = 0) override;

            // Appends a portion and its tab (not laid out yet); returns the tab.
            irr::gui::IGUIElement* addPortion(irr::s32 fill, irr::s32 size, irr::f32 percent);
            irr::u32 getPortionCount() const { return static_cast<irr::u32>(portions.size()); }
            const SLayoutPortion& getPortion(irr::u32 index) const { return portions[index]; }
            // The n-th child tab (from 0), or null.
            irr::gui::IGUIElement* getPortionTab(irr::s32 n) const;
            void setDirection(irr::s32 newDirection) { direction = newDirection; }
            irr::s32 getDirection() const { return direction; }
            irr::s32 getGridUnit() const { return gridUnit; }
            irr::s32 getRows() const { return rows; }
            irr::s32 getColumns() const { return columns; }
            irr::s32 getFontSize() const { return fontSize; }
            void setGridSize(irr::s32 newRows, irr::s32 newColumns)
            {
                rows = newRows;
                columns = newColumns;
            }
            bool isLaidOut() const { return laidOut; }

            // The enclosing container (an ancestor below the root, else an earlier sibling), or null.
            CGuiVostrelLayoutContainer* findOuterContainer() const;
            // Updates the grid unit (the outer container's, or from the parent's size) and returns it.
            irr::s32 updateGridUnit();
            // Places the tabs of the portions (once) and then the nested containers.
            void layoutPortions();
            void layoutNestedContainers();

        private:
            void layoutNested(irr::gui::IGUIElement* element);
            void setSkinSizes(irr::s32 unit);

            irr::s32 direction = ELD_COLUMNS;
            std::vector<SLayoutPortion> portions;
            irr::s32 gridUnit = 5;
            irr::s32 rows = 80;
            irr::s32 columns = 120;
            irr::s32 fontSize = 95;
            irr::core::rect<irr::s32> rememberedParentRect;
            bool laidOut = false;
            font::IFontManager* fontManager;
        };
    }
}
