// A vessa's ".pet" file through the load beside its ".her" file. The input lies over a zeroed pen
// that names the loaded vessa and its save, sealed afterwards, so the pets themselves are read.
#include <cstdint>

#include "hero/hero_checksum.h"
#include "vessa_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vessa_files::Prepare();
    PetPen pen = vessa_files::Overlay<PetPen>(data, size);
    CopyFixedText(pen.worldName, vessa_files::kWorld);
    CopyFixedText(pen.vessaName, vessa_files::kVessa);
    pen.checksum = BufferChecksum(&pen, kPetPenChecksummedBytes);
    vessa_files::WriteVessaFile("pet", pen);

    Hero vessa{};
    CopyFixedText(vessa.name, vessa_files::kVessa);
    vessa.serial = 0x01234567;
    vessa.saveCounter = std::uint32_t(pen.saveCounter);
    LoadPetPen(vessa_files::HerPath(), vessa_files::kWorld, vessa);
    return 0;
}
