/*
 * Reads a player panel to pick and build its input. The name comes from the name field; then the
 * computer's tick box and level box decide between the computer input, given a timer, and a
 * person's input, given the scene manager. Each new input gets a fresh UUID.
 */
#include "game/createPlayerInput.h"
#include <IGUICheckBox.h>
#include <IGUIComboBox.h>
#include <IGUIElement.h>
#include <IrrlichtDevice.h>
#include "data/IDataHub.h"
#include "game/CCommandAIInput.h"
#include "game/CCommandUserInput.h"
#include "game/GameElementNames.h"
#include "game/limitPlayerName.h"
#include "game/defaultPlayerName.h"
#include "game/findPlayerNameField.h"
#include <IGUIEditBox.h>
#include "gui/tree/findElement.h"
#include "helpers/StringHelpers.h"
#include "helpers/UuidHelpers.h"

namespace vostrel
{
    namespace command
    {
        ICommand* createPlayerInput(irr::gui::IGUIElement* playerTab, data::IDataHub* hub)
        {
            std::string name = "Player";
            irr::gui::IGUIEditBox* nameField = findPlayerNameField(playerTab);
            if (nameField != nullptr && nameField->getText() != nullptr)
            {
                // A default name travels as kept (the receivers show it in their language); a
                // blank one travels blank, and the referee gives the player its default name.
                std::wstring typed = nameField->getText();
                // Id 0 means no default name, so a chosen name is kept as typed. For example, if
                // the field shows the current language's form of "Player Two", the id is 2 and the
                // name becomes "Player Two".
                if (const irr::u8 id = findDefaultPlayerName(typed, hub != nullptr ? hub->getLocalizer() : nullptr))
                    typed = defaultPlayerName(id);
                name = playerNameToUtf8(typed);
            }
            auto* check = static_cast<irr::gui::IGUICheckBox*>(
                gui::findElement(playerTab, elements::CheckAiPlayer, -1, irr::gui::EGUIET_CHECK_BOX));
            auto* combo = static_cast<irr::gui::IGUIComboBox*>(
                gui::findElement(playerTab, elements::ComboAiLevel, -1, irr::gui::EGUIET_COMBO_BOX));
            // Both boxes are needed: a ticked box without a level box still gives a person's
            // input.
            if (check != nullptr && check->isChecked() && combo != nullptr)
            {
                irr::IrrlichtDevice* device = hub != nullptr ? hub->getDevice() : nullptr;
                // The combo's selected index becomes the level, and it is -1 when nothing is
                // selected.
                return new CCommandAIInput(name, createUuid(), combo->getSelected(),
                                           device != nullptr ? device->getTimer() : nullptr);
            }
            return new CCommandUserInput(name, createUuid(), hub != nullptr ? hub->getSceneManager() : nullptr);
        }
    }
}
