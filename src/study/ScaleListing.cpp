/*
 * Walks the built-in scales and appends one value to each column for each subscale that is
 * present, so one index means the same subscale in all nine vectors.
 */
#include "study/ScaleListing.hpp"

#include "norms/ScaleCatalogue.hpp"

namespace varnel {

ScaleListingValues ScaleListing() {
    ScaleListingValues listing;
    for (const SharedScale& shared : ScaleCatalogue()) {
        const ScaleDescription& scale = *shared;
        for (const SubscaleDescription& subscale : scale.subscales) {
            if (!subscale.present) continue;
            listing.scale.push_back(scale.key);
            listing.title.push_back(scale.title);
            listing.subscale.push_back(subscale.columnKey);
            listing.name.push_back(subscale.name);
            listing.caption.push_back(subscale.caption);
            listing.lowest.push_back(subscale.lowestScore);
            listing.highest.push_back(subscale.highestScore);
            // Compares addresses, not contents, so it depends on the loop's reference into
            // scale.subscales; a copied subscale would never match.
            listing.composite.push_back(&subscale == &scale.composite());
            listing.genderSelectsNorms.push_back(scale.groupSelectsNorms());
        }
    }
    return listing;
}

}  // namespace varnel
