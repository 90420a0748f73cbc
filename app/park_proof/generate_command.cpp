/*
 * Proves one park and writes its level JSON to a file or to the given stream. The output directory
 * is checked first, then ProvePark searches, and nothing is written unless a candidate is proven.
 * Messages and the summary go to the error stream, so the output stream carries only JSON.
 */
#include "app/park_proof/generate_command.h"

#include <filesystem>
#include <fstream>

#include "app/park_proof/park_proof.h"

namespace plow::gen {

int RunGenerate(ParkId id, const std::string& outFile, std::ostream& out, std::ostream& err) {
    // A file that cannot be written is said before the proof, not after it.
    if (!outFile.empty()) {
        const std::filesystem::path dir = std::filesystem::path(outFile).parent_path();
        std::error_code ec;
        // A bare file name has an empty parent path and skips this check; with the error code, a
        // failed lookup counts as no directory instead of throwing.
        if (!dir.empty() && !std::filesystem::is_directory(dir, ec)) {
            err << "error: " << outFile << ": cannot be written (no directory " << dir.string()
                << ")\n";
            return 1;
        }
    }
    ProofStats stats;
    std::optional<ProvenPark> park;
    {
        // The plays' chatter is nobody's business here; their errors are.
        eng::log::ErrorStream quiet(err);
        ProofOptions options;
        options.log = &quiet;
        park = ProvePark(id, options, &stats);
    }
    const std::string code = EncodeShareCode(id);
    if (!park) {
        err << "error: park " << code << " (seed " << id.seed << ", difficulty " << id.difficulty
            << "): no candidate proven in " << stats.drawn << "\n";
        return 1;
    }
    if (outFile.empty()) {
        out << park->json;
    } else {
        std::ofstream file(outFile, std::ios::binary | std::ios::trunc);
        file << park->json;
        // Closing flushes the buffer, so a write that fails only then still shows in the state
        // tested next.
        file.close();
        if (!file) {
            err << "error: " << outFile << ": cannot be written\n";
            return 1;
        }
    }
    // ProvePark returns at the first candidate it accepts, so the drawn count is also that
    // candidate's number, from 1.
    err << "park " << code << ": difficulty " << id.difficulty << ", candidate " << stats.drawn
        << " (" << stats.rejected() << " rejected: " << stats.unsolved << " unsolved, "
        << stats.unfair << " outside the band), " << park->level.slots.size() << " bays, "
        << park->level.charges << " charges, fewest " << park->fewest << ", forgiving "
        << park->forgiving << "/" << park->sample << ", " << stats.plays << " plays\n";
    return 0;
}

}  // namespace plow::gen
