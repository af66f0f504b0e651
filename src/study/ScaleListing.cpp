#include "study/ScaleListing.hpp"

#include "norms/ScaleCatalogue.hpp"

namespace varnel {

std::vector<ScaleListingRow> ScaleListing() {
    std::vector<ScaleListingRow> rows;
    for (const SharedScale& shared : ScaleCatalogue()) {
        const ScaleDescription& scale = *shared;
        for (const SubscaleDescription& subscale : scale.subscales) {
            if (!subscale.present) continue;
            rows.push_back({scale.key, scale.title, subscale.columnKey, subscale.name, subscale.caption,
                            subscale.lowestScore, subscale.highestScore, &subscale == &scale.composite(),
                            scale.groupSelectsNorms()});
        }
    }
    return rows;
}

}  // namespace varnel
