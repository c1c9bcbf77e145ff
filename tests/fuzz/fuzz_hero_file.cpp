// A vessa's ".her" file through the load, then the roster row of what was loaded. The input lies
// over a zeroed record whose name is the vessa's and whose checksum is sealed afterwards: anyone can
// seal a crafted file, so the checksum protects nothing here.
#include <cstdint>

#include "hero/hero_checksum.h"
#include "hero/roster_row.h"
#include "vessa_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vessa_files::Prepare();
    Hero record = vessa_files::Overlay<Hero>(data, size);
    CopyFixedText(record.name, vessa_files::kVessa);
    record.checksum = HeroChecksum(record);
    vessa_files::WriteVessaFile("her", record);

    Hero hero{};
    if (LoadHeroFile(vessa_files::kWorld, vessa_files::kVessa, &hero) == 1) {
        RosterRowContext context;
        context.localSerial = hero.serial;
        context.whisperSerial = hero.blessSerial;
        context.currentWorldCrc = hero.worldCrc;
        context.lastIncarnationName = "Earlier";
        MakeRosterRow(hero, context);
    }
    return 0;
}
