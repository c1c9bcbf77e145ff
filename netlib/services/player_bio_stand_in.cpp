// stand-in for the player bio and the installation ids until the address book and bio land: an
// empty bio and zero ids, with the value the client gave QFNSetVeritas.
#include "library_state.h"
#include "services/player_bio.h"

namespace qfnet {

PlayerInfoFields CurrentPlayerInfo() {
    PlayerInfoFields fields;
    fields.installationId = "00000000";
    fields.veritas = std::uint32_t(Lib().veritas);
    return fields;
}

}  // namespace qfnet
