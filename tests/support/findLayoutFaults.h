#pragma once
#include <string>
#include <vector>
#include <irrlicht.h>

namespace testsupport
{
    // What a player would see as a broken layout in the visible part of a GUI tree, one line per
    // fault: an element outside the screen or outside its parent (cut off), a single-line text
    // (static text, button) wider or taller than its element in the font it is drawn with, and
    // two visible siblings that overlap where they draw (a static text without border and
    // background only where its lines are). Elements that draw outside their parent on purpose
    // (NoClip) are left out of the parent test. Borrowed: the environment and the tree must
    // outlive the call.
    std::vector<std::string> findLayoutFaults(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* top,
                                              const irr::core::recti& screen);
}
