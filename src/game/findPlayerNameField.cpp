/*
 * Finds a panel's name field by its element name, trying the program's own edit box type first and
 * then the engine's.
 */
#include "game/findPlayerNameField.h"
#include <IGUIEditBox.h>
#include "game/GameElementNames.h"
#include "gui/tree/findElement.h"
#include "helpers/ECustomGuiElementType.h"

namespace vostrel
{
    namespace command
    {
        irr::gui::IGUIEditBox* findPlayerNameField(irr::gui::IGUIElement* panel)
        {
            if (panel == nullptr)
                return nullptr;
            // Both derive from the engine's edit box interface.
            for (irr::s32 type : {static_cast<irr::s32>(gui::toEngineType(gui::ECGET_EDIT_BOX)),
                                  static_cast<irr::s32>(irr::gui::EGUIET_EDIT_BOX)})
                if (irr::gui::IGUIElement* field = gui::findElement(panel, elements::EditPlayerName, -1, type))
                    return static_cast<irr::gui::IGUIEditBox*>(field);
            // Reached when neither type finds an element of that name under the panel.
            return nullptr;
        }
    }
}
