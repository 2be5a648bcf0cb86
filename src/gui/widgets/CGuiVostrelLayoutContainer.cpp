/*
 * Divides its parent into a row or a column of engine tabs, one per portion. Each portion is sized
 * as a share of the leftover space, a factor of the extent, or a number of grid units. The
 * outermost container derives the grid unit from its parent's size and its Rows and Columns, then
 * pushes that unit into the skin's sizes; nested containers copy the unit from the container that
 * findOuterContainer returns. layoutPortions does its work once per container, guarded by laidOut,
 * then lays out nested containers depth first. Portions are loaded from numbered Fill, Percent and
 * Size attributes.
 */
#include "gui/widgets/CGuiVostrelLayoutContainer.h"
#include <algorithm>
#include <string>
#include <IAttributes.h>
#include <IGUIEnvironment.h>
#include <IGUISkin.h>
#include <IGUITabControl.h>
#include "gui/tree/CGuiDeletionQueue.h"
#include "gui/widgets/getCustomGuiElementTypes.h"
#include "gui/tree/readAttributeOr.h"
#include "helpers/saturatingSize.h"

namespace vostrel
{
    namespace gui
    {
        // Null-terminated name tables for the enum attributes; each name's index is the ELD_ or
        // ELF_ value it stands for.
        const irr::c8* const LayoutDirectionNames[] = {"Rows", "Columns", nullptr};
        const irr::c8* const LayoutFillNames[] = {"None", "Fill", "Factor", "Grid", nullptr};

        namespace
        {
            // Builds numbered keys such as Fill1 and Percent2; portion numbers start at 1.
            std::string indexed(const char* key, std::size_t n) { return key + std::to_string(n); }

            // Scale alignment on all four sides keeps an element's edges at the same fractions of
            // its parent when the parent resizes.
            void scaleOnAllSides(irr::gui::IGUIElement* element)
            {
                element->setAlignment(irr::gui::EGUIA_SCALE, irr::gui::EGUIA_SCALE, irr::gui::EGUIA_SCALE,
                                      irr::gui::EGUIA_SCALE);
            }

            const irr::core::rect<irr::f32> WholeParent(0.0f, 0.0f, 1.0f, 1.0f);

            // The largest factor of a portion a GUI file may give (a thousand times the extent).
            constexpr irr::f32 MaxPercent = 1000.0f;
        }

        CGuiVostrelLayoutContainer::CGuiVostrelLayoutContainer(irr::gui::IGUIEnvironment* env,
                                                               irr::gui::IGUIElement* parent, irr::s32 id,
                                                               const irr::core::rect<irr::s32>& rectangle,
                                                               font::IFontManager* newFontManager)
            : irr::gui::IGUIElement(toEngineType(ECGET_LAYOUT_CONTAINER), env, parent, id, rectangle),
              fontManager(newFontManager)
        {
            // A new container scales with its parent from the start.
            scaleOnAllSides(this);
        }

        CGuiVostrelLayoutContainer::~CGuiVostrelLayoutContainer() = default;

        const irr::c8* CGuiVostrelLayoutContainer::getTypeName() const
        {
            return getCustomGuiElementTypeName(ECGET_LAYOUT_CONTAINER);
        }

        irr::gui::IGUIElement* CGuiVostrelLayoutContainer::addPortion(irr::s32 fill, irr::s32 size, irr::f32 percent)
        {
            // The portion is recorded even when no tab can be made.
            portions.emplace_back(fill, size, percent);
            if (Environment == nullptr)
                return nullptr;
            irr::gui::IGUIElement* tab = Environment->addTab(irr::core::rect<irr::s32>(0, 0, 0, 0), this, -1);
            if (tab == nullptr)
                return nullptr;
            // The tab is named after the new portion count, so the first one is Container1.
            tab->setName(indexed("Container", portions.size()).c_str());
            scaleOnAllSides(tab);
            return tab;
        }

        // Only tab children are counted, so other children between tabs do not shift the
        // numbering; a negative or too large n gives null.
        irr::gui::IGUIElement* CGuiVostrelLayoutContainer::getPortionTab(irr::s32 n) const
        {
            if (n < 0)
                return nullptr;
            irr::s32 seen = 0;
            for (irr::gui::IGUIElement* child : Children)
            {
                if (child->getType() != irr::gui::EGUIET_TAB)
                    continue;
                if (seen == n)
                    return child;
                ++seen;
            }
            return nullptr;
        }

        CGuiVostrelLayoutContainer* CGuiVostrelLayoutContainer::findOuterContainer() const
        {
            const irr::gui::IGUIElement* root = Environment != nullptr ? Environment->getRootGUIElement() : nullptr;
            // Ancestors are searched first, up to but not including the root.
            for (irr::gui::IGUIElement* e = Parent; e != nullptr && e != root; e = e->getParent())
            {
                if (e->getType() == toEngineType(ECGET_LAYOUT_CONTAINER))
                    return static_cast<CGuiVostrelLayoutContainer*>(e);
            }
            if (Parent == nullptr)
                return nullptr;
            // Failing that, a container listed earlier among the parent's children counts as the
            // outer one; later siblings do not.
            for (irr::gui::IGUIElement* sibling : Parent->getChildren())
            {
                if (sibling == this)
                    break;
                if (sibling->getType() == toEngineType(ECGET_LAYOUT_CONTAINER))
                    return static_cast<CGuiVostrelLayoutContainer*>(sibling);
            }
            return nullptr;
        }

        void CGuiVostrelLayoutContainer::setSkinSizes(irr::s32 u)
        {
            irr::gui::IGUISkin* skin = Environment != nullptr ? Environment->getSkin() : nullptr;
            if (skin == nullptr)
                return;
            // The unit is a caller's or a parent's size: its multiples saturate.
            u = saturatingSize(u);
            // Every skin size comes from the one unit. Example: unit 8 gives a menu height of 40,
            // scroll bars of 8, title text distances of 2, and message text heights from 8 to 80.
            skin->setSize(irr::gui::EGDS_MENU_HEIGHT, 5 * u);
            skin->setSize(irr::gui::EGDS_SCROLLBAR_SIZE, u);
            skin->setSize(irr::gui::EGDS_WINDOW_BUTTON_WIDTH, u);
            skin->setSize(irr::gui::EGDS_CHECK_BOX_WIDTH, u);
            skin->setSize(irr::gui::EGDS_TITLEBARTEXT_DISTANCE_X, u / 4);
            skin->setSize(irr::gui::EGDS_TITLEBARTEXT_DISTANCE_Y, u / 4);
            skin->setSize(irr::gui::EGDS_MESSAGE_BOX_GAP_SPACE, u / 4);
            skin->setSize(irr::gui::EGDS_MESSAGE_BOX_MIN_TEXT_WIDTH, 5 * u);
            skin->setSize(irr::gui::EGDS_MESSAGE_BOX_MIN_TEXT_HEIGHT, u);
            skin->setSize(irr::gui::EGDS_MESSAGE_BOX_MAX_TEXT_HEIGHT, 10 * u);
        }

        irr::s32 CGuiVostrelLayoutContainer::updateGridUnit()
        {
            // A nested container copies the unit from its outer container, recursively up to the
            // outermost one, and leaves the skin alone.
            if (CGuiVostrelLayoutContainer* outer = findOuterContainer())
            {
                gridUnit = outer->updateGridUnit();
                return gridUnit;
            }
            // With zero rows or columns the unit keeps its old value.
            if (rows != 0 && columns != 0 && Parent != nullptr)
            {
                const irr::core::rect<irr::s32>& area = Parent->getRelativePosition();
                // The unit is the largest cell that fits both the rows and the columns into the
                // parent. Example: a 1200 by 800 parent with 80 rows and 120 columns gives min(10,
                // 10) = 10.
                const irr::s32 u = std::min(area.getHeight() / rows, area.getWidth() / columns);
                // The skin is reset only when the unit actually changes.
                if (u != gridUnit)
                {
                    gridUnit = u;
                    setSkinSizes(u);
                }
            }
            return gridUnit;
        }

        void CGuiVostrelLayoutContainer::updateAbsolutePosition()
        {
            irr::gui::IGUIElement::updateAbsolutePosition();
            // Each position update recomputes the unit, so the skin sizes follow the parent's
            // size.
            updateGridUnit();
        }

        void CGuiVostrelLayoutContainer::layoutPortions()
        {
            // Once laidOut is set, later calls return at once, including the calls draw makes
            // after the parent changes.
            if (portions.empty() || laidOut)
                return;
            laidOut = true;

            // The container first covers its whole parent, so its extent is the parent's size.
            setRelativePositionProportional(WholeParent);
            irr::core::dimension2d<irr::s32> area(0, 0);
            if (Parent != nullptr)
                area = Parent->getRelativePosition().getSize();
            // Grid portions need the current unit.
            updateGridUnit();

            // Pair the tabs with the portions in child order; tabs beyond the portions go.
            std::vector<irr::gui::IGUIElement*> tabs;
            std::vector<irr::gui::IGUIElement*> surplus;
            for (irr::gui::IGUIElement* child : Children)
            {
                if (child->getType() != irr::gui::EGUIET_TAB)
                    continue;
                if (tabs.size() < portions.size())
                    tabs.push_back(child);
                else
                    surplus.push_back(child);
            }
            // Missing tabs are added. Without an environment fewer tabs than portions remain, and
            // the placement loop stops at the shorter list.
            while (tabs.size() < portions.size() && Environment != nullptr)
            {
                irr::gui::IGUIElement* tab = Environment->addTab(irr::core::rect<irr::s32>(0, 0, 0, 0), this, -1);
                scaleOnAllSides(tab);
                tabs.push_back(tab);
            }
            // Removed later: the caller (a draw, a nested layout) may be walking child lists.
            for (irr::gui::IGUIElement* tab : surplus)
            {
                tab->setVisible(false);
                addToDeletionQueue(tab);
            }

            // Rows stack along the parent's height, columns along its width.
            const irr::s32 extent = direction == ELD_ROWS ? area.Height : area.Width;
            std::vector<irr::s32> extents(portions.size(), 0);
            irr::s32 fixed = 0;
            irr::s32 fills = 0;
            for (std::size_t i = 0; i < portions.size(); ++i)
            {
                const SLayoutPortion& p = portions[i];
                // Factors multiply the extent and grid portions take gridUnit times their size.
                // Fill portions are only counted for now, and None portions stay 0.
                if (p.fill == ELF_FACTOR)
                    extents[i] = saturatingFloatSize(static_cast<irr::f32>(extent) * p.percent);
                else if (p.fill == ELF_GRID)
                    extents[i] = saturatingProduct(gridUnit, p.size);
                else if (p.fill == ELF_FILL)
                    ++fills;
                // fixed totals the factor and grid extents, saturating instead of overflowing.
                fixed = saturatingSum(fixed, extents[i]);
            }
            // Fill portions share the leftover equally and stay 0 when the fixed parts already use
            // the whole extent. Example: extent 600, a 0.25 factor (150) and a 10-unit grid at
            // unit 10 (100) leave 350, so two fills get 175 each.
            if (fills > 0 && fixed < extent)
            {
                const irr::s32 share = saturatingFloatSize(static_cast<irr::f32>(saturatingSum(extent, -fixed)) /
                                                           static_cast<irr::f32>(fills));
                for (std::size_t i = 0; i < portions.size(); ++i)
                    if (portions[i].fill == ELF_FILL)
                        extents[i] = share;
            }

            irr::s32 offset = 0;
            // Tabs are laid end to end, starting at 0, in portion order.
            for (std::size_t i = 0; i < portions.size() && i < tabs.size(); ++i)
            {
                irr::gui::IGUIElement* tab = tabs[i];
                if (direction == ELD_ROWS)
                {
                    // A row tab is pinned to the upper left while it is moved, then set back to
                    // scaling.
                    tab->setAlignment(irr::gui::EGUIA_UPPERLEFT, irr::gui::EGUIA_UPPERLEFT, irr::gui::EGUIA_UPPERLEFT,
                                      irr::gui::EGUIA_UPPERLEFT);
                    tab->setRelativePosition(
                        irr::core::rect<irr::s32>(0, offset, area.Width, saturatingSum(offset, extents[i])));
                    scaleOnAllSides(tab);
                }
                else if (direction == ELD_COLUMNS)
                {
                    tab->setRelativePosition(
                        irr::core::rect<irr::s32>(offset, 0, saturatingSum(offset, extents[i]), area.Height));
                }
                offset = saturatingSum(offset, extents[i]);
            }

            // Nested containers are laid out after this one has sized its tabs, so they read the
            // tabs' new sizes.
            layoutNestedContainers();
        }

        void CGuiVostrelLayoutContainer::layoutNested(irr::gui::IGUIElement* element)
        {
            // A nested container's layoutPortions also walks its own subtree, so deeper elements
            // can be visited again; laidOut makes those repeat layouts return at once.
            for (irr::gui::IGUIElement* child : element->getChildren())
            {
                // Each container lays itself out before its own children are walked.
                if (child->getType() == toEngineType(ECGET_LAYOUT_CONTAINER))
                    static_cast<CGuiVostrelLayoutContainer*>(child)->layoutPortions();
                layoutNested(child);
            }
        }

        void CGuiVostrelLayoutContainer::layoutNestedContainers() { layoutNested(this); }

        void CGuiVostrelLayoutContainer::draw()
        {
            if (!IsVisible)
                return;
            // A change in the parent's relative rectangle since the last draw triggers
            // layoutPortions.
            if (Parent != nullptr && Parent->getRelativePosition() != rememberedParentRect)
            {
                rememberedParentRect = Parent->getRelativePosition();
                layoutPortions();
            }
            irr::gui::IGUIElement::draw();
        }

        void CGuiVostrelLayoutContainer::serializeAttributes(irr::io::IAttributes* out,
                                                             irr::io::SAttributeReadWriteOptions* options) const
        {
            irr::gui::IGUIElement::serializeAttributes(out, options);
            // Any direction other than columns is written as rows.
            const irr::s32 layoutDirection = direction == ELD_COLUMNS ? ELD_COLUMNS : ELD_ROWS;
            out->addEnum("Direction", LayoutDirectionNames[layoutDirection], LayoutDirectionNames);
            // Rows, Columns and FontSize are written only by the outermost container.
            if (findOuterContainer() == nullptr)
            {
                out->addInt("Rows", rows);
                out->addInt("Columns", columns);
                out->addInt("FontSize", fontSize);
            }
            for (std::size_t i = 0; i < portions.size(); ++i)
            {
                const SLayoutPortion& p = portions[i];
                // Unknown fill values are written as None, which loading skips.
                const irr::s32 fill = p.fill >= ELF_NONE && p.fill <= ELF_GRID ? p.fill : ELF_NONE;
                out->addEnum(indexed("Fill", i + 1).c_str(), LayoutFillNames[fill], LayoutFillNames);
                if (fill == ELF_FACTOR)
                    out->addFloat(indexed("Percent", i + 1).c_str(), p.percent);
                else if (fill == ELF_GRID)
                    out->addInt(indexed("Size", i + 1).c_str(), p.size);
            }
            // A closing None entry follows the last portion. Loading reads it, adds no portion for
            // it, and stops at the next number.
            out->addEnum(indexed("Fill", portions.size() + 1).c_str(), LayoutFillNames[ELF_NONE], LayoutFillNames);
        }

        void CGuiVostrelLayoutContainer::deserializeAttributes(irr::io::IAttributes* in,
                                                               irr::io::SAttributeReadWriteOptions* options)
        {
            holdRectAttribute(in, getTypeName());
            irr::gui::IGUIElement::deserializeAttributes(in, options);
            direction = readEnumOr(in, "Direction", LayoutDirectionNames, ELD_ROWS);
            // The outer container is found through Parent and earlier siblings as they stand while
            // loading.
            if (CGuiVostrelLayoutContainer* outer = findOuterContainer())
            {
                gridUnit = outer->updateGridUnit();
            }
            else
            {
                // Defaults are 80 rows, 120 columns and a font size of 90.
                rows = readSizeOr(in, "Rows", 80, getTypeName());
                columns = readSizeOr(in, "Columns", 120, getTypeName());
                fontSize = readIntOr(in, "FontSize", 90);
            }

            portions.clear();
            // Loading replaces the portion list. Reading stops at the first missing Fill key, so a
            // gap in the numbering ends the list. Example: Fill1 Fill, Fill2 None and Fill3 Grid
            // with no Size3 give a fill portion and a grid portion of size 10.
            for (std::size_t n = 1; in->existsAttribute(indexed("Fill", n).c_str()); ++n)
            {
                // "None" and unknown values add no portion; the list goes on.
                const irr::s32 fill = readEnumOr(in, indexed("Fill", n).c_str(), LayoutFillNames, ELF_NONE);
                if (fill == ELF_NONE)
                    continue;
                SLayoutPortion portion;
                portion.fill = fill;
                // A factor without its value takes the whole extent once.
                if (fill == ELF_FACTOR)
                    portion.percent = readFactorOr(in, indexed("Percent", n).c_str(), 1.0f, MaxPercent, getTypeName());
                else if (fill == ELF_GRID)
                    portion.size = readSizeOr(in, indexed("Size", n).c_str(), 10, getTypeName());
                portions.push_back(portion);
            }
            // After the engine attributes, including any loaded rectangle, the container is set to
            // cover its parent again.
            setRelativePositionProportional(WholeParent);
        }
    }
}
