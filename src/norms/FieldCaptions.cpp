/*
 * Maps a scale to its captions as views of string literals, which stay valid for the whole run, so
 * callers may keep them.
 */
#include "norms/FieldCaptions.hpp"

namespace varnel {

std::array<std::string_view, 3> FieldCaptions(ScaleKind scale) {
    // With no default case, a compiler that checks enum switches can point out a new ScaleKind
    // left without captions.
    switch (scale) {
        case ScaleKind::DassFull:
            return {"Raw score on the full-length DASS Depression scale:",
                    "Raw score on full-length DASS Anxiety scale:",
                    "Raw score on full-length DASS Stress scale:"};
        case ScaleKind::Dass21:
            return {"Raw score on the DASS-21 Depression scale:", "Raw score on the DASS-21 Anxiety scale:",
                    "Raw score on the DASS-21 Stress scale:"};
        case ScaleKind::Hads:
            return {"Raw score on the HADS Depression scale:", "Raw score on the HADS Anxiety scale:", ""};
        case ScaleKind::Panas:
            return {"Raw score on the PANAS Positive Affect scale:",
                    "Raw score on the PANAS Negative Affect scale:", ""};
        case ScaleKind::Sad:
            return {"Raw score on the sAD Depression scale:", "Raw score on the sAD Anxiety scale:", ""};
    }
    // Reached only by a value that matches no case; all three captions are then empty.
    return {};
}

std::array<std::string_view, 3> StartFieldCaptions() {
    // The first two captions come from the DassFull case, so a change there shows up here too.
    auto captions = FieldCaptions(ScaleKind::DassFull);
    captions[2] = "Raw score on full-length DASS Stress Scale:";
    return captions;
}

}  // namespace varnel
