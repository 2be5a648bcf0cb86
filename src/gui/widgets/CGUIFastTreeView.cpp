// Copyright (C) 2002-2012 Nikolaus Gebhardt
// This file is part of the "Irrlicht Engine".
// For conditions of distribution and use, see copyright notice in irrlicht.h
//
// The engine's tree view whose nodes know their place among their siblings: the next and the
// previous sibling are found at once, so drawing, hit tests and walks over a node with many
// children take time linear in the visible nodes (the engine's one walks the parent's child list
// for every sibling: 50,000 sub-folders took 20 s a frame). Apart from that and the names, this
// is the tree view of Irrlicht 1.8.5.

#include "gui/widgets/CGUIFastTreeView.h"

#include <IGUISkin.h>
#include <IGUIEnvironment.h>
#include <IVideoDriver.h>
#include <IGUIFont.h>
#include <IGUIImageList.h>
#include "CGUIScrollBar.h"

namespace irr
{
    namespace gui
    {

        // Every node starts collapsed, with no image (index -1) and no data. Self is left unset
        // here and is filled by whichever parent method links the node into its Children list. The
        // root is built with a null parent and never gets a Self, which the sibling getters allow
        // for by testing Parent first.
        CGUIFastTreeViewNode::CGUIFastTreeViewNode(CGUIFastTreeView* owner, CGUIFastTreeViewNode* parent)
            : Owner(owner), Parent(parent), ImageIndex(-1), SelectedImageIndex(-1), Data(0), Data2(0), Expanded(false)
        {
#ifdef _DEBUG
            setDebugName("CGUIFastTreeView");
#endif
        }

        // Runs when the last reference goes. If the owner still names this node as selected, the
        // selection is cleared first, so the view never keeps a pointer to a destroyed node.
        CGUIFastTreeViewNode::~CGUIFastTreeViewNode()
        {
            if (Owner && this == Owner->getSelected())
            {
                setSelected(false);
            }

            // Dropping the children destroys each child that has no other holder, and so tears the
            // subtree down recursively.
            clearChildren();

            // Balances the grab taken on data2 when the node was added.
            if (Data2)
            {
                Data2->drop();
            }
        }

        IGUITreeView* CGUIFastTreeViewNode::getOwner() const { return Owner; }

        IGUITreeViewNode* CGUIFastTreeViewNode::getParent() const { return Parent; }

        void CGUIFastTreeViewNode::setText(const wchar_t* text) { Text = text; }

        void CGUIFastTreeViewNode::setIcon(const wchar_t* icon) { Icon = icon; }

        // Each pointer in Children carries one reference. All of them are dropped, then the list
        // is emptied so no dropped pointer stays reachable.
        void CGUIFastTreeViewNode::clearChildren()
        {
            core::list<CGUIFastTreeViewNode*>::Iterator it;

            for (it = Children.begin(); it != Children.end(); it++)
            {
                (*it)->drop();
            }
            Children.clear();
        }

        // Appends a child. The node's only initial reference belongs to Children and is dropped by
        // deleteChild, clearChildren or this node's destructor; the returned pointer is borrowed.
        // A non-null data2 is grabbed here and dropped in the child's destructor.
        IGUITreeViewNode* CGUIFastTreeViewNode::addChildBack(const wchar_t* text, const wchar_t* icon /*= 0*/,
                                                             s32 imageIndex /*= -1*/, s32 selectedImageIndex /*= -1*/,
                                                             void* data /*= 0*/, IReferenceCounted* data2 /*= 0*/)
        {
            CGUIFastTreeViewNode* newChild = new CGUIFastTreeViewNode(Owner, this);

            Children.push_back(newChild);
            // Self must name the child's own slot in Children. getLast is taken right after
            // push_back, while that slot is still the last one. Every path that puts a node into
            // Children sets Self, because the sibling getters rely on it.
            newChild->Self = Children.getLast();
            newChild->Text = text;
            newChild->Icon = icon;
            newChild->ImageIndex = imageIndex;
            newChild->SelectedImageIndex = selectedImageIndex;
            newChild->Data = data;
            newChild->Data2 = data2;
            if (data2)
            {
                data2->grab();
            }
            return newChild;
        }

        // Same as addChildBack, but the child goes at the front, so begin() taken right after
        // push_front is its slot.
        IGUITreeViewNode* CGUIFastTreeViewNode::addChildFront(const wchar_t* text, const wchar_t* icon /*= 0*/,
                                                              s32 imageIndex /*= -1*/, s32 selectedImageIndex /*= -1*/,
                                                              void* data /*= 0*/, IReferenceCounted* data2 /*= 0*/)
        {
            CGUIFastTreeViewNode* newChild = new CGUIFastTreeViewNode(Owner, this);

            Children.push_front(newChild);
            newChild->Self = Children.begin();
            newChild->Text = text;
            newChild->Icon = icon;
            newChild->ImageIndex = imageIndex;
            newChild->SelectedImageIndex = selectedImageIndex;
            newChild->Data = data;
            newChild->Data2 = data2;
            if (data2)
            {
                data2->grab();
            }
            return newChild;
        }

        // Finds other among the direct children by a linear scan and inserts the new node after
        // it. It returns 0 and creates nothing when other is not a direct child.
        IGUITreeViewNode* CGUIFastTreeViewNode::insertChildAfter(IGUITreeViewNode* other, const wchar_t* text,
                                                                 const wchar_t* icon /*= 0*/, s32 imageIndex /*= -1*/,
                                                                 s32 selectedImageIndex /*= -1*/, void* data /*= 0*/,
                                                                 IReferenceCounted* data2 /* = 0*/)
        {
            core::list<CGUIFastTreeViewNode*>::Iterator itOther;
            CGUIFastTreeViewNode* newChild = 0;

            for (itOther = Children.begin(); itOther != Children.end(); itOther++)
            {
                if (other == *itOther)
                {
                    newChild = new CGUIFastTreeViewNode(Owner, this);
                    newChild->Text = text;
                    newChild->Icon = icon;
                    newChild->ImageIndex = imageIndex;
                    newChild->SelectedImageIndex = selectedImageIndex;
                    newChild->Data = data;
                    newChild->Data2 = data2;
                    if (data2)
                    {
                        data2->grab();
                    }
                    // The list is linked, so inserting leaves every sibling's Self valid. The new
                    // slot is the one just after itOther.
                    Children.insert_after(itOther, newChild);
                    newChild->Self = itOther;
                    ++newChild->Self;
                    break;
                }
            }
            return newChild;
        }

        // Mirror of insertChildAfter: the new node goes before other, so its Self is one step back
        // from itOther.
        IGUITreeViewNode* CGUIFastTreeViewNode::insertChildBefore(IGUITreeViewNode* other, const wchar_t* text,
                                                                  const wchar_t* icon /*= 0*/, s32 imageIndex /*= -1*/,
                                                                  s32 selectedImageIndex /*= -1*/, void* data /*= 0*/,
                                                                  IReferenceCounted* data2 /* = 0*/)
        {
            core::list<CGUIFastTreeViewNode*>::Iterator itOther;
            CGUIFastTreeViewNode* newChild = 0;

            for (itOther = Children.begin(); itOther != Children.end(); itOther++)
            {
                if (other == *itOther)
                {
                    newChild = new CGUIFastTreeViewNode(Owner, this);
                    newChild->Text = text;
                    newChild->Icon = icon;
                    newChild->ImageIndex = imageIndex;
                    newChild->SelectedImageIndex = selectedImageIndex;
                    newChild->Data = data;
                    newChild->Data2 = data2;
                    if (data2)
                    {
                        data2->grab();
                    }
                    Children.insert_before(itOther, newChild);
                    newChild->Self = itOther;
                    --newChild->Self;
                    break;
                }
            }
            return newChild;
        }

        IGUITreeViewNode* CGUIFastTreeViewNode::getFirstChild() const
        {
            if (Children.empty())
            {
                return 0;
            }
            else
            {
                return *(Children.begin());
            }
        }

        IGUITreeViewNode* CGUIFastTreeViewNode::getLastChild() const
        {
            if (Children.empty())
            {
                return 0;
            }
            else
            {
                return *(Children.getLast());
            }
        }

        // Constant time through Self rather than a scan of the parent's list. The root, which has
        // no parent, and a first child both give 0.
        IGUITreeViewNode* CGUIFastTreeViewNode::getPrevSibling() const
        {
            if (!Parent || Self == Parent->Children.begin())
            {
                return 0;
            }
            core::list<CGUIFastTreeViewNode*>::Iterator other = Self;
            --other;
            return *other;
        }

        // Constant time through Self, as above. The root and a last child give 0.
        IGUITreeViewNode* CGUIFastTreeViewNode::getNextSibling() const
        {
            if (!Parent || Self == Parent->Children.getLast())
            {
                return 0;
            }
            core::list<CGUIFastTreeViewNode*>::Iterator other = Self;
            ++other;
            return *other;
        }

        // Returns the next node in display order, which is a pre-order walk over expanded nodes.
        // That is the first child of an expanded node, otherwise the next sibling, otherwise the
        // next sibling of the nearest ancestor that has one. Example: top level A (expanded,
        // children A1 and A2) then B. A gives A1, A1 gives A2, A2 gives B, and B gives 0.
        IGUITreeViewNode* CGUIFastTreeViewNode::getNextVisible() const
        {
            IGUITreeViewNode* next = 0;
            IGUITreeViewNode* node = 0;

            node = const_cast<CGUIFastTreeViewNode*>(this);

            if (node->getExpanded() && node->hasChildren())
            {
                next = node->getFirstChild();
            }
            else
            {
                next = node->getNextSibling();
            }
            // Climbs until some ancestor has a next sibling. The root has neither a parent nor a
            // sibling, so reaching it ends the walk with 0.
            while (!next && node->getParent())
            {
                next = node->getParent()->getNextSibling();
                if (!next)
                {
                    node = node->getParent();
                }
            }

            return next;
        }

        // Removes child from this node's list and drops the list's reference. Returns false when
        // child is not a direct child. Erasing one linked element leaves the other siblings' Self
        // iterators valid.
        bool CGUIFastTreeViewNode::deleteChild(IGUITreeViewNode* child)
        {
            core::list<CGUIFastTreeViewNode*>::Iterator itChild;
            bool deleted = false;

            for (itChild = Children.begin(); itChild != Children.end(); itChild++)
            {
                if (child == *itChild)
                {
                    child->drop();
                    Children.erase(itChild);
                    deleted = true;
                    break;
                }
            }
            return deleted;
        }

        // Swaps child with the sibling before it. Returns false when child is first or not found.
        // The list elements stay in place and only the pointers inside them are exchanged, so each
        // moved node's Self is reset to the slot it now holds.
        bool CGUIFastTreeViewNode::moveChildUp(IGUITreeViewNode* child)
        {
            core::list<CGUIFastTreeViewNode*>::Iterator itChild;
            core::list<CGUIFastTreeViewNode*>::Iterator itOther;
            CGUIFastTreeViewNode* nodeTmp;
            bool moved = false;

            for (itChild = Children.begin(); itChild != Children.end(); itChild++)
            {
                if (child == *itChild)
                {
                    if (itChild != Children.begin())
                    {
                        nodeTmp = *itChild;
                        *itChild = *itOther;
                        *itOther = nodeTmp;
                        (*itChild)->Self = itChild;
                        (*itOther)->Self = itOther;
                        moved = true;
                    }
                    break;
                }
                // itOther trails one step behind itChild, so on a match it names the previous
                // slot. It is read only when the match is not at the front.
                itOther = itChild;
            }
            return moved;
        }

        // Swaps child with the sibling after it, reassigning both Self iterators the same way.
        // Returns false when child is last or not a direct child.
        bool CGUIFastTreeViewNode::moveChildDown(IGUITreeViewNode* child)
        {
            core::list<CGUIFastTreeViewNode*>::Iterator itChild;
            core::list<CGUIFastTreeViewNode*>::Iterator itOther;
            CGUIFastTreeViewNode* nodeTmp;
            bool moved = false;

            for (itChild = Children.begin(); itChild != Children.end(); itChild++)
            {
                if (child == *itChild)
                {
                    if (itChild != Children.getLast())
                    {
                        itOther = itChild;
                        ++itOther;
                        nodeTmp = *itChild;
                        *itChild = *itOther;
                        *itOther = nodeTmp;
                        (*itChild)->Self = itChild;
                        (*itOther)->Self = itOther;
                        moved = true;
                    }
                    break;
                }
            }
            return moved;
        }

        // Only the flag changes. The row count and scroll range follow at the next
        // recalculateItemHeight, which every draw calls.
        void CGUIFastTreeViewNode::setExpanded(bool expanded) { Expanded = expanded; }

        // The selection is stored in the owner, one node per view. Selecting this node replaces
        // any earlier selection. Deselecting clears the owner's choice only when it is this node,
        // so deselecting some other node does nothing.
        void CGUIFastTreeViewNode::setSelected(bool selected)
        {
            if (Owner)
            {
                if (selected)
                {
                    Owner->Selected = this;
                }
                else
                {
                    if (Owner->Selected == this)
                    {
                        Owner->Selected = 0;
                    }
                }
            }
        }

        bool CGUIFastTreeViewNode::getSelected() const
        {
            if (Owner)
            {
                // A node without an owner is never selected.
                return Owner->Selected == (IGUITreeViewNode*)this;
            }
            else
            {
                return false;
            }
        }

        bool CGUIFastTreeViewNode::isRoot() const { return (Owner && (this == Owner->Root)); }

        // Depth from the root: the root is 0 and a top-level node is 1. The recursion costs time
        // in proportion to depth. Drawing and hit tests multiply the level by IndentWidth to place
        // a row.
        s32 CGUIFastTreeViewNode::getLevel() const
        {
            if (Parent)
            {
                return Parent->getLevel() + 1;
            }
            else
            {
                return 0;
            }
        }

        // True when every ancestor is expanded. The root is expanded at construction, so a
        // top-level node always counts as visible.
        bool CGUIFastTreeViewNode::isVisible() const
        {
            if (Parent)
            {
                return Parent->getExpanded() && Parent->isVisible();
            }
            else
            {
                return true;
            }
        }

        //! constructor
        CGUIFastTreeView::CGUIFastTreeView(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                                           core::rect<s32> rectangle, bool clip, bool drawBack, bool scrollBarVertical,
                                           bool scrollBarHorizontal)
            : IGUITreeView(environment, parent, id, rectangle), Root(0), Selected(0), ItemHeight(0), IndentWidth(0),
              TotalItemHeight(0), TotalItemWidth(0), Font(0), IconFont(0), ScrollBarH(0), ScrollBarV(0), ImageList(0),
              LastEventNode(0), LinesVisible(true), Selecting(false), Clip(clip), DrawBack(drawBack),
              ImageLeftOfIcon(true)
        {
#ifdef _DEBUG
            setDebugName("CGUIFastTreeView");
#endif

            // The skin's scroll bar size sets the bars' thickness. When both bars exist, the
            // vertical bar is shortened by that much so the two don't overlap in the corner.
            IGUISkin* skin = Environment->getSkin();
            s32 s = skin->getSize(EGDS_SCROLLBAR_SIZE);

            if (scrollBarVertical)
            {
                // Creating the bar with this view as parent gives the parent its own reference.
                // The drop releases the reference from new, and the grab below takes the view's
                // own, which the destructor releases. The pointer therefore stays valid for the
                // view's whole life.
                ScrollBarV =
                    new CGUIScrollBar(false, Environment, this, 0,
                                      core::rect<s32>(RelativeRect.getWidth() - s, 0, RelativeRect.getWidth(),
                                                      RelativeRect.getHeight() - (scrollBarHorizontal ? s : 0)),
                                      !clip);
                ScrollBarV->drop();

                ScrollBarV->setSubElement(true);
                ScrollBarV->setPos(0);
                ScrollBarV->grab();
            }

            if (scrollBarHorizontal)
            {
                // The horizontal bar has id 1 (the vertical one has 0) and stops short of the
                // right edge by the bar size. Its references are handled the same way.
                ScrollBarH = new CGUIScrollBar(true, Environment, this, 1,
                                               core::rect<s32>(0, RelativeRect.getHeight() - s,
                                                               RelativeRect.getWidth() - s, RelativeRect.getHeight()),
                                               !clip);
                ScrollBarH->drop();

                ScrollBarH->setSubElement(true);
                ScrollBarH->setPos(0);
                ScrollBarH->grab();
            }

            // The root is never drawn, because every walk starts at its first child. It is set
            // expanded so that its children count as visible in isVisible and getNextVisible.
            Root = new CGUIFastTreeViewNode(this, 0);
            Root->Expanded = true;

            // Sets Font, ItemHeight and IndentWidth from the current skin, and the initial scroll
            // ranges.
            recalculateItemHeight();
        }

        //! destructor
        CGUIFastTreeView::~CGUIFastTreeView()
        {
            // Releases the references taken in the constructor, recalculateItemHeight, setIconFont
            // and setImageList. Dropping Root releases the whole node tree through the node
            // destructors.
            if (ScrollBarV)
            {
                ScrollBarV->drop();
            }

            if (ScrollBarH)
            {
                ScrollBarH->drop();
            }

            if (Font)
            {
                Font->drop();
            }

            if (IconFont)
            {
                IconFont->drop();
            }

            if (ImageList)
            {
                ImageList->drop();
            }

            if (Root)
            {
                Root->drop();
            }
        }

        // Brings the row metrics and scroll ranges up to date. ItemHeight is recomputed only when
        // the skin's font differs from the one held. The indent and scroll ranges are recomputed
        // on every call, counting the visible nodes one by one, so each call costs time linear in
        // the visible nodes.
        void CGUIFastTreeView::recalculateItemHeight()
        {
            IGUISkin* skin = Environment->getSkin();
            IGUITreeViewNode* node;

            // The font is compared by pointer and held with a grab, so a new skin font is noticed
            // at the next draw.
            if (Font != skin->getFont())
            {
                if (Font)
                {
                    Font->drop();
                }

                Font = skin->getFont();
                ItemHeight = 0;

                if (Font)
                {
                    // Example: a font whose "A" is 13 pixels high gives rows of 17. Without a font
                    // the height stays 0, and mouseAction then hits no row.
                    ItemHeight = Font->getDimension(L"A").Height + 4;
                    Font->grab();
                }

                // An icon font or image list taller than the text raises the row height, with one
                // pixel of room for images.
                if (IconFont)
                {
                    s32 height = IconFont->getDimension(L" ").Height;
                    if (height > ItemHeight)
                    {
                        ItemHeight = height;
                    }
                }
                if (ImageList)
                {
                    if (ImageList->getImageSize().Height + 1 > ItemHeight)
                    {
                        ItemHeight = ImageList->getImageSize().Height + 1;
                    }
                }
            }

            // The indent follows the row height but stays between 9 and 15, and is made odd so the
            // expander box has a centre pixel. Rows of 17 give 15, rows of 12 give 11, and rows of
            // 6 give 9.
            IndentWidth = ItemHeight;
            if (IndentWidth < 9)
            {
                IndentWidth = 9;
            }
            else if (IndentWidth > 15)
            {
                IndentWidth = 15;
            }
            else
            {
                // Shifting right then left clears the lowest bit, so the difference is zero
                // exactly for an even value.
                if (((IndentWidth >> 1) << 1) - IndentWidth == 0)
                {
                    --IndentWidth;
                }
            }

            // Each visible node takes one row, so the content height is rows times ItemHeight. The
            // content width is not measured: it is set to twice the view's width, which lets the
            // horizontal bar scroll by one view width.
            TotalItemHeight = 0;
            TotalItemWidth = AbsoluteRect.getWidth() * 2;
            node = Root->getFirstChild();
            while (node)
            {
                TotalItemHeight += ItemHeight;
                node = node->getNextVisible();
            }

            // Ranges never go below 0, so content shorter than the view gives no scrolling.
            // Example: 30 rows of 17 (510 pixels) in a view 200 high give a maximum of 310.
            if (ScrollBarV)
                ScrollBarV->setMax(core::max_(0, TotalItemHeight - AbsoluteRect.getHeight()));

            if (ScrollBarH)
                ScrollBarH->setMax(core::max_(0, TotalItemWidth - AbsoluteRect.getWidth()));
        }

        //! called if an event happened.
        bool CGUIFastTreeView::OnEvent(const SEvent& event)
        {
            // A disabled view handles nothing and passes every event on to its parent.
            if (isEnabled())
            {
                switch (event.EventType)
                {
                case EET_GUI_EVENT:
                    switch (event.GUIEvent.EventType)
                    {
                    case gui::EGET_SCROLL_BAR_CHANGED:
                        // Position changes from the view's own bars are consumed, because draw and
                        // mouseAction read the bar positions directly.
                        if (event.GUIEvent.Caller == ScrollBarV || event.GUIEvent.Caller == ScrollBarH)
                        {
                            //s32 pos = ( ( gui::IGUIScrollBar* )event.GUIEvent.Caller )->getPos();
                            return true;
                        }
                        break;
                    case gui::EGET_ELEMENT_FOCUS_LOST:
                    {
                        // Losing focus ends a drag selection, so later mouse moves stop changing
                        // the selected row.
                        Selecting = false;
                        return false;
                    }
                    break;
                    default: break;
                    }
                    break;
                case EET_MOUSE_INPUT_EVENT:
                {
                    core::position2d<s32> p(event.MouseInput.X, event.MouseInput.Y);

                    switch (event.MouseInput.Event)
                    {
                    case EMIE_MOUSE_WHEEL:
                        if (ScrollBarV)
                            ScrollBarV->setPos(ScrollBarV->getPos() + (event.MouseInput.Wheel < 0 ? -1 : 1) * -10);
                        return true;
                        break;

                    case EMIE_LMOUSE_PRESSED_DOWN:

                        // A press outside the visible area while focused gives up focus and lets
                        // the event go on unhandled.
                        if (Environment->hasFocus(this) && !AbsoluteClippingRect.isPointInside(p))
                        {
                            Environment->removeFocus(this);
                            return false;
                        }

                        // When focused, a press over a bar is offered to that bar first. A bar
                        // that takes it consumes the event, so dragging a bar does not start a row
                        // selection.
                        if (Environment->hasFocus(this) &&
                            ((ScrollBarV && ScrollBarV->getAbsolutePosition().isPointInside(p) &&
                              ScrollBarV->OnEvent(event)) ||
                             (ScrollBarH && ScrollBarH->getAbsolutePosition().isPointInside(p) &&
                              ScrollBarH->OnEvent(event))))
                        {
                            return true;
                        }

                        // Otherwise the press starts a drag selection and takes focus. The row is
                        // chosen on release, not here.
                        Selecting = true;
                        Environment->setFocus(this);
                        return true;
                        break;

                    case EMIE_LMOUSE_LEFT_UP:
                        // A release over a bar goes to that bar first, as with the press.
                        if (Environment->hasFocus(this) &&
                            ((ScrollBarV && ScrollBarV->getAbsolutePosition().isPointInside(p) &&
                              ScrollBarV->OnEvent(event)) ||
                             (ScrollBarH && ScrollBarH->getAbsolutePosition().isPointInside(p) &&
                              ScrollBarH->OnEvent(event))))
                        {
                            return true;
                        }

                        // Ends the drag, gives up focus, and applies the click at the release
                        // point: selection, expansion and their events.
                        Selecting = false;
                        Environment->removeFocus(this);
                        mouseAction(event.MouseInput.X, event.MouseInput.Y);
                        return true;
                        break;

                    case EMIE_MOUSE_MOVED:
                        // While dragging inside the view, the row under the pointer becomes the
                        // selection without any events being posted.
                        if (Selecting)
                        {
                            if (getAbsolutePosition().isPointInside(p))
                            {
                                mouseAction(event.MouseInput.X, event.MouseInput.Y, true);
                                return true;
                            }
                        }
                        break;
                    default: break;
                    }
                }
                break;
                default: break;
                }
            }

            // Anything not handled and returned above goes to the parent. A view without a parent
            // reports the event as unhandled.
            return Parent ? Parent->OnEvent(event) : false;
        }

        /*!
*/
        void CGUIFastTreeView::mouseAction(s32 xpos, s32 ypos, bool onlyHover /*= false*/)
        {
            // Turns a position into a visible row, then updates expansion and selection and posts
            // the matching GUI events to the parent. The old selection is kept so that select and
            // deselect events can be decided at the end.
            IGUITreeViewNode* oldSelected = Selected;
            IGUITreeViewNode* hitNode = 0;
            s32 selIdx = -1;
            s32 n;
            IGUITreeViewNode* node;
            SEvent event;

            event.EventType = EET_GUI_EVENT;
            event.GUIEvent.Caller = this;
            event.GUIEvent.Element = 0;

            // Converts screen coordinates to coordinates relative to the view's top-left corner.
            xpos -= AbsoluteRect.UpperLeftCorner.X;
            ypos -= AbsoluteRect.UpperLeftCorner.Y;

            // find new selected item.
            if (ItemHeight != 0 && ScrollBarV)
            {
                // Row index counted from the top of the content, with the vertical scroll position
                // added. Example: rows of 17, scroll 0 and y 35 inside the view give (34 + 0) / 17
                // = 2, the third visible row. Without a vertical bar, or with a row height of 0,
                // selIdx stays -1 and no row is hit.
                selIdx = ((ypos - 1) + ScrollBarV->getPos()) / ItemHeight;
            }

            hitNode = 0;
            // Walks the visible nodes in display order until the index is reached. The cost is
            // linear in the rows above the hit.
            node = Root->getFirstChild();
            n = 0;
            while (node)
            {
                if (selIdx == n)
                {
                    hitNode = node;
                    break;
                }
                node = node->getNextVisible();
                ++n;
            }

            // A point right of the node's indent selects it, even during a drag. Example: indent
            // 13 and a level-2 node: x above 26 selects.
            if (hitNode && xpos > hitNode->getLevel() * IndentWidth)
            {
                Selected = hitNode;
            }

            // The indent column just left of the row holds the expander. In the example, x between
            // 13 and 26 toggles a node with children, but only on a click, not during a drag.
            if (hitNode && !onlyHover && xpos < hitNode->getLevel() * IndentWidth &&
                xpos > (hitNode->getLevel() - 1) * IndentWidth && hitNode->hasChildren())
            {
                hitNode->setExpanded(!hitNode->getExpanded());

                // post expand/collaps news
                if (hitNode->getExpanded())
                {
                    event.GUIEvent.EventType = EGET_TREEVIEW_NODE_EXPAND;
                }
                else
                {
                    event.GUIEvent.EventType = EGET_TREEVIEW_NODE_COLLAPS;
                }
                // LastEventNode names the node only while the parent handles the event, then
                // returns to 0.
                LastEventNode = hitNode;
                Parent->OnEvent(event);
                LastEventNode = 0;
            }

            // A collapse can hide the selected node, and a hidden node is not kept as the
            // selection. Clearing it here lets the deselect event below report it.
            if (Selected && !Selected->isVisible())
            {
                Selected = 0;
            }

            // post selection news

            if (Parent && !onlyHover && Selected != oldSelected)
            {
                // When a click changed the selection, the deselect event for the old node goes out
                // before the select event for the new one. Each event carries its own
                // LastEventNode for the duration of the call.
                if (oldSelected)
                {
                    event.GUIEvent.EventType = EGET_TREEVIEW_NODE_DESELECT;
                    LastEventNode = oldSelected;
                    Parent->OnEvent(event);
                    LastEventNode = 0;
                }
                if (Selected)
                {
                    event.GUIEvent.EventType = EGET_TREEVIEW_NODE_SELECT;
                    LastEventNode = Selected;
                    Parent->OnEvent(event);
                    LastEventNode = 0;
                }
            }
        }

        //! draws the element and its children
        void CGUIFastTreeView::draw()
        {
            // Nothing is drawn for a hidden view, including its child elements and scroll bars.
            if (!IsVisible)
            {
                return;
            }

            // Runs every frame. It picks up a skin font change and recounts the visible rows for
            // the scroll ranges.
            recalculateItemHeight(); // if the font changed

            IGUISkin* skin = Environment->getSkin();
            irr::video::IVideoDriver* driver = Environment->getVideoDriver();

            core::rect<s32>* clipRect = 0;
            // With clipping on, the frame, boxes and lines are clipped to the view's clipping
            // rectangle. With it off, they are drawn unclipped, and only the row contents use
            // clientClip.
            if (Clip)
            {
                clipRect = &AbsoluteClippingRect;
            }

            // draw background
            core::rect<s32> frameRect(AbsoluteRect);

            if (DrawBack)
            {
                driver->draw2DRectangle(skin->getColor(EGDC_3D_HIGH_LIGHT), frameRect, clipRect);
            }

            // draw the border
            frameRect.LowerRightCorner.Y = frameRect.UpperLeftCorner.Y + 1;
            // The frame edges are one pixel wide: top and left in the shadow colour, right and
            // bottom in the highlight colour.
            driver->draw2DRectangle(skin->getColor(EGDC_3D_SHADOW), frameRect, clipRect);

            frameRect.LowerRightCorner.Y = AbsoluteRect.LowerRightCorner.Y;
            frameRect.LowerRightCorner.X = frameRect.UpperLeftCorner.X + 1;
            driver->draw2DRectangle(skin->getColor(EGDC_3D_SHADOW), frameRect, clipRect);

            frameRect = AbsoluteRect;
            frameRect.UpperLeftCorner.X = frameRect.LowerRightCorner.X - 1;
            driver->draw2DRectangle(skin->getColor(EGDC_3D_HIGH_LIGHT), frameRect, clipRect);

            frameRect = AbsoluteRect;
            frameRect.UpperLeftCorner.Y = AbsoluteRect.LowerRightCorner.Y - 1;
            frameRect.LowerRightCorner.Y = AbsoluteRect.LowerRightCorner.Y;
            driver->draw2DRectangle(skin->getColor(EGDC_3D_HIGH_LIGHT), frameRect, clipRect);

            // draw items

            core::rect<s32> clientClip(AbsoluteRect);
            // clientClip is the inside of the frame minus the scroll bars, further clipped when
            // clipping is on. The highlight, images, icons and text are clipped to it.
            clientClip.UpperLeftCorner.Y += 1;
            clientClip.UpperLeftCorner.X += 1;
            clientClip.LowerRightCorner.X = AbsoluteRect.LowerRightCorner.X;
            clientClip.LowerRightCorner.Y -= 1;

            if (ScrollBarV)
                clientClip.LowerRightCorner.X -= skin->getSize(EGDS_SCROLLBAR_SIZE);
            if (ScrollBarH)
                clientClip.LowerRightCorner.Y -= skin->getSize(EGDS_SCROLLBAR_SIZE);

            if (clipRect)
            {
                clientClip.clipAgainst(*clipRect);
            }

            // frameRect becomes the first row: ItemHeight tall at the top of the view, moved up
            // and left by the scroll positions. It then steps down one row per visible node.
            frameRect = AbsoluteRect;
            frameRect.LowerRightCorner.X = AbsoluteRect.LowerRightCorner.X - skin->getSize(EGDS_SCROLLBAR_SIZE);
            frameRect.LowerRightCorner.Y = AbsoluteRect.UpperLeftCorner.Y + ItemHeight;

            if (ScrollBarV)
            {
                frameRect.UpperLeftCorner.Y -= ScrollBarV->getPos();
                frameRect.LowerRightCorner.Y -= ScrollBarV->getPos();
            }

            if (ScrollBarH)
            {
                frameRect.UpperLeftCorner.X -= ScrollBarH->getPos();
                frameRect.LowerRightCorner.X -= ScrollBarH->getPos();
            }

            IGUITreeViewNode* node = Root->getFirstChild();
            while (node)
            {
                // Each row starts one indent per level in, so even a top-level row leaves one
                // indent column for its expander.
                frameRect.UpperLeftCorner.X = AbsoluteRect.UpperLeftCorner.X + 1 + node->getLevel() * IndentWidth;

                // Only rows that overlap the view vertically are drawn. Every visible node is
                // still walked, so the rows below keep their positions.
                if (frameRect.LowerRightCorner.Y >= AbsoluteRect.UpperLeftCorner.Y &&
                    frameRect.UpperLeftCorner.Y <= AbsoluteRect.LowerRightCorner.Y)
                {
                    if (node == Selected)
                    {
                        driver->draw2DRectangle(skin->getColor(EGDC_HIGH_LIGHT), frameRect, &clientClip);
                    }

                    // The expander box sits in the indent column left of the row, IndentWidth - 4
                    // pixels square and centred on the row. Example: with indent 15 and rows of
                    // 17, the box is 11 pixels square, 2 pixels right of the column's left edge
                    // and 3 below the row's top.
                    if (node->hasChildren())
                    {
                        core::rect<s32> rc;
                        core::rect<s32> expanderRect;

                        expanderRect.UpperLeftCorner.X = frameRect.UpperLeftCorner.X - IndentWidth + 2;
                        expanderRect.UpperLeftCorner.Y =
                            frameRect.UpperLeftCorner.Y + ((frameRect.getHeight() - (IndentWidth - 4)) >> 1);
                        expanderRect.LowerRightCorner.X = expanderRect.UpperLeftCorner.X + IndentWidth - 4;
                        expanderRect.LowerRightCorner.Y = expanderRect.UpperLeftCorner.Y + IndentWidth - 4;

                        // box upper line
                        rc.UpperLeftCorner.X = expanderRect.UpperLeftCorner.X;
                        rc.UpperLeftCorner.Y = expanderRect.UpperLeftCorner.Y;
                        rc.LowerRightCorner.X = expanderRect.LowerRightCorner.X;
                        rc.LowerRightCorner.Y = rc.UpperLeftCorner.Y + 1;
                        driver->draw2DRectangle(skin->getColor(EGDC_3D_SHADOW), rc, clipRect);

                        // box left line
                        rc.UpperLeftCorner.X = expanderRect.UpperLeftCorner.X;
                        rc.UpperLeftCorner.Y = expanderRect.UpperLeftCorner.Y;
                        rc.LowerRightCorner.X = rc.UpperLeftCorner.X + 1;
                        rc.LowerRightCorner.Y = expanderRect.LowerRightCorner.Y;
                        driver->draw2DRectangle(skin->getColor(EGDC_3D_SHADOW), rc, clipRect);

                        // box right line
                        rc.UpperLeftCorner.X = expanderRect.LowerRightCorner.X - 1;
                        rc.UpperLeftCorner.Y = expanderRect.UpperLeftCorner.Y;
                        rc.LowerRightCorner.X = rc.UpperLeftCorner.X + 1;
                        rc.LowerRightCorner.Y = expanderRect.LowerRightCorner.Y;
                        driver->draw2DRectangle(skin->getColor(EGDC_3D_SHADOW), rc, clipRect);

                        // box bottom line
                        rc.UpperLeftCorner.X = expanderRect.UpperLeftCorner.X;
                        rc.UpperLeftCorner.Y = expanderRect.LowerRightCorner.Y - 1;
                        rc.LowerRightCorner.X = expanderRect.LowerRightCorner.X;
                        rc.LowerRightCorner.Y = rc.UpperLeftCorner.Y + 1;
                        driver->draw2DRectangle(skin->getColor(EGDC_3D_SHADOW), rc, clipRect);

                        // horizontal '-' line
                        rc.UpperLeftCorner.X = expanderRect.UpperLeftCorner.X + 2;
                        rc.UpperLeftCorner.Y = expanderRect.UpperLeftCorner.Y + (expanderRect.getHeight() >> 1);
                        rc.LowerRightCorner.X = rc.UpperLeftCorner.X + expanderRect.getWidth() - 4;
                        rc.LowerRightCorner.Y = rc.UpperLeftCorner.Y + 1;
                        driver->draw2DRectangle(skin->getColor(EGDC_BUTTON_TEXT), rc, clipRect);

                        // A collapsed node also gets the vertical stroke, which turns the minus
                        // into a plus.
                        if (!node->getExpanded())
                        {
                            // vertical '+' line
                            rc.UpperLeftCorner.X = expanderRect.UpperLeftCorner.X + (expanderRect.getWidth() >> 1);
                            rc.UpperLeftCorner.Y = expanderRect.UpperLeftCorner.Y + 2;
                            rc.LowerRightCorner.X = rc.UpperLeftCorner.X + 1;
                            rc.LowerRightCorner.Y = rc.UpperLeftCorner.Y + expanderRect.getHeight() - 4;
                            driver->draw2DRectangle(skin->getColor(EGDC_BUTTON_TEXT), rc, clipRect);
                        }
                    }

                    core::rect<s32> textRect = frameRect;

                    if (Font)
                    {
                        // Text is grey in a disabled view. Otherwise it uses the highlight text
                        // colour on the selected row and the button text colour elsewhere.
                        EGUI_DEFAULT_COLOR textCol = EGDC_GRAY_TEXT;
                        if (isEnabled())
                            textCol = (node == Selected) ? EGDC_HIGH_LIGHT_TEXT : EGDC_BUTTON_TEXT;

                        s32 iconWidth = 0;
                        // Two slots before the text, one for the image-list picture and one for
                        // the icon string. ImageLeftOfIcon decides which slot comes first. Each
                        // item drawn pushes the text start 3 pixels past the item's width.
                        for (s32 n = 0; n < 2; ++n)
                        {
                            s32 index = node->getImageIndex();
                            if ((ImageList && index >= 0) &&
                                ((ImageLeftOfIcon && n == 0) || (!ImageLeftOfIcon && n == 1)))
                            {
                                // An image is drawn only when the node's normal index is 0 or
                                // more. The selected index replaces it only on the selected row,
                                // and only when that index is set.
                                index = node->getSelectedImageIndex();
                                if (node != Selected || index < 0)
                                {
                                    index = node->getImageIndex();
                                }
                                // The image is centred vertically in the row: (row height - image
                                // height) / 2 below its top.
                                ImageList->draw(
                                    index,
                                    core::position2d<s32>(
                                        textRect.UpperLeftCorner.X,
                                        textRect.UpperLeftCorner.Y +
                                            ((textRect.getHeight() - ImageList->getImageSize().Height) >> 1)),
                                    &clientClip);
                                iconWidth += ImageList->getImageSize().Width + 3;
                                textRect.UpperLeftCorner.X += ImageList->getImageSize().Width + 3;
                            }
                            else if ((IconFont && reinterpret_cast<CGUIFastTreeViewNode*>(node)->Icon.size()) &&
                                     ((ImageLeftOfIcon && n == 1) || (!ImageLeftOfIcon && n == 0)))
                            {
                                // The icon string is drawn in the icon font with the text colour,
                                // vertically centred. It is skipped when the node's icon is empty.
                                IconFont->draw(node->getIcon(), textRect, skin->getColor(textCol), false, true,
                                               &clientClip);
                                iconWidth += IconFont->getDimension(node->getIcon()).Width + 3;
                                textRect.UpperLeftCorner.X += IconFont->getDimension(node->getIcon()).Width + 3;
                            }
                        }

                        // The text is left-aligned and vertically centred, starting after whatever
                        // images and icons were drawn.
                        Font->draw(node->getText(), textRect, skin->getColor(textCol), false, true, &clientClip);

                        textRect.UpperLeftCorner.X -= iconWidth;
                    }

                    // draw the lines if neccessary
                    if (LinesVisible)
                    {
                        core::rect<s32> rc;

                        // horizontal line
                        rc.UpperLeftCorner.X = frameRect.UpperLeftCorner.X - IndentWidth - (IndentWidth >> 1) - 1;
                        rc.UpperLeftCorner.Y = frameRect.UpperLeftCorner.Y + ((frameRect.getHeight()) >> 1);
                        if (node->hasChildren())
                        {
                            rc.LowerRightCorner.X = frameRect.UpperLeftCorner.X - IndentWidth;
                        }
                        else
                        {
                            rc.LowerRightCorner.X = frameRect.UpperLeftCorner.X - 2;
                        }
                        rc.LowerRightCorner.Y = rc.UpperLeftCorner.Y + 1;
                        driver->draw2DRectangle(skin->getColor(EGDC_3D_SHADOW), rc, clipRect);

                        // Top-level nodes get no vertical lines. A deeper node's line runs from
                        // above its row down to the connector. For rows of 17 and indent 15, a
                        // first child's line starts 1 pixel above its row, below the parent's
                        // expander box; other children's lines start 8 pixels above, mid-way up
                        // the row before.
                        if (node->getParent() != Root)
                        {
                            // vertical line
                            if (node == node->getParent()->getFirstChild())
                            {
                                rc.UpperLeftCorner.Y =
                                    frameRect.UpperLeftCorner.Y - ((frameRect.getHeight() - IndentWidth) >> 1);
                            }
                            else
                            {
                                rc.UpperLeftCorner.Y = frameRect.UpperLeftCorner.Y - (frameRect.getHeight() >> 1);
                            }
                            rc.LowerRightCorner.X = rc.UpperLeftCorner.X + 1;
                            driver->draw2DRectangle(skin->getColor(EGDC_3D_SHADOW), rc, clipRect);

                            // the vertical lines of all parents
                            IGUITreeViewNode* nodeTmp = node->getParent();
                            // Continues the lines of ancestors that have siblings further down:
                            // one column further left per ancestor between the node and the top
                            // level. Example: a level-4 node loops twice, for its parent and its
                            // grandparent.
                            rc.UpperLeftCorner.Y = frameRect.UpperLeftCorner.Y - (frameRect.getHeight() >> 1);
                            for (s32 n = 0; n < node->getLevel() - 2; ++n)
                            {
                                rc.UpperLeftCorner.X -= IndentWidth;
                                rc.LowerRightCorner.X -= IndentWidth;
                                if (nodeTmp != nodeTmp->getParent()->getLastChild())
                                {
                                    driver->draw2DRectangle(skin->getColor(EGDC_3D_SHADOW), rc, clipRect);
                                }
                                nodeTmp = nodeTmp->getParent();
                            }
                        }
                    }
                }

                // Moves frameRect down one row for the next visible node, whether or not this row
                // was drawn.
                frameRect.UpperLeftCorner.Y += ItemHeight;
                frameRect.LowerRightCorner.Y += ItemHeight;

                node = node->getNextVisible();
            }

            // Draws the child elements, the scroll bars, over the rows.
            IGUIElement::draw();
        }

        //! Sets the font which should be used as icon font. This font is set to the Irrlicht engine
        //! built-in-font by default. Icons can be displayed in front of every list item.
        //! An icon is a string, displayed with the icon font. When using the build-in-font of the
        //! Irrlicht engine as icon font, the icon strings defined in GUIIcons.h can be used.
        void CGUIFastTreeView::setIconFont(IGUIFont* font)
        {
            // Grabs the new font before dropping the old one, so passing the font already set does
            // not destroy it. The row height can only grow here; it is recomputed from scratch
            // only when the skin font changes. The indent follows at the next draw.
            s32 height;

            if (font)
                font->grab();
            if (IconFont)
            {
                IconFont->drop();
            }

            IconFont = font;
            if (IconFont)
            {
                height = IconFont->getDimension(L" ").Height;
                if (height > ItemHeight)
                {
                    ItemHeight = height;
                }
            }
        }

        //! Sets the image list which should be used for the image and selected image of every node.
        //! The default is 0 (no images).
        void CGUIFastTreeView::setImageList(IGUIImageList* imageList)
        {
            // Same order as setIconFont: grab first, then drop, so setting the current list again
            // keeps it alive. Images taller than the rows raise ItemHeight to the image height
            // plus one.
            if (imageList)
                imageList->grab();
            if (ImageList)
            {
                ImageList->drop();
            }

            ImageList = imageList;
            if (ImageList)
            {
                if (ImageList->getImageSize().Height + 1 > ItemHeight)
                {
                    ItemHeight = ImageList->getImageSize().Height + 1;
                }
            }
        }

    } // end namespace gui
} // end namespace irr
