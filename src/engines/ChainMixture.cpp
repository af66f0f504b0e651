#include "engines/ChainMixture.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engines/PrunedMixture.hpp"
#include "stats/ArgumentChecks.hpp"
#include "stats/SpecialFunctions.hpp"

namespace varnel {
namespace {

// A difference whose weighted share of the sum stays below this is left out,
// together with everything beyond it: the differences fall faster than
// geometrically there, so what is left out is far below the slack.
constexpr Real NegligibleShare = 0x1p-110L;

// Rounding of the sums and of the running product over at most a few million
// steps, all far below this.
constexpr Real RoundingSlack = 1e-13L;

// Room around a computed term value that surely holds the exact one, as the
// pruned path takes it.
Real TermAllowance(Real value) {
    return 2 * (PrunedMixture::RelativeError * std::min(value, 1 - value) + PrunedMixture::AbsoluteError);
}

bool Continues(const MixtureTerm& from, const MixtureTerm& to, Real steps) {
    return !from.constantOne && !to.constantOne && from.halfWeight == to.halfWeight &&
           to.alpha == from.alpha + steps && to.beta == from.beta - steps;
}

}  // namespace

bool ChainMixture::prepare(BetaDistribution& beta, const Mixture& mixture) {
    m_oddTerms.clear();
    m_chain = {};
    const std::int64_t count = mixture.termCount;
    const Real divisor = mixture.divisor();
    if (!(divisor > 0 && std::isfinite(divisor))) {
        return false;
    }
    // The chain is the inner terms, and the outer ones where they continue it.
    std::int64_t first = 0;
    std::int64_t last = count - 1;
    if (count >= 3) {
        if (!Continues(mixture.term(1), mixture.term(count - 2), static_cast<Real>(count - 3))) {
            return false;
        }
        first = Continues(mixture.term(0), mixture.term(1), 1) ? 0 : 1;
        last = Continues(mixture.term(count - 2), mixture.term(count - 1), 1) ? count - 1 : count - 2;
    } else {
        first = count;  // no chain: every term is odd
        last = count - 1;
    }
    // Shapes are checked in summation order: the odd head, the chain's two
    // ends, the odd tail.
    std::vector<std::int64_t> checked;
    for (std::int64_t i = 0; i < std::min(first, count); ++i) {
        checked.push_back(i);
    }
    if (first <= last) {
        checked.push_back(first);
        if (last > first) {
            checked.push_back(last);
        }
    }
    for (std::int64_t i = std::max(first, last + 1); i < count; ++i) {
        checked.push_back(i);
    }
    try {
        for (const std::int64_t i : checked) {
            const MixtureTerm term = mixture.term(i);
            Real logNormaliser = 0;
            if (!term.constantOne) {
                beta.setParameters(term.alpha, term.beta, 0);
                logNormaliser = beta.logNormaliser;
            }
            if (i == first) {
                m_chain.firstLogNormaliser = logNormaliser;
            }
            if (i == last) {
                m_chain.lastLogNormaliser = logNormaliser;
            }
            if (i < first || i > last) {
                m_oddTerms.push_back({term.alpha, term.beta, logNormaliser,
                                      TermContribution(term.halfWeight, 1, divisor), term.constantOne});
            }
        }
    } catch (const ArgumentError&) {
        m_oddTerms.clear();
        return false;
    }
    if (first <= last) {
        const MixtureTerm head = mixture.term(first);
        m_chain.alpha = head.alpha;
        m_chain.beta = head.beta;
        m_chain.weight = TermContribution(head.halfWeight, 1, divisor);
        m_chain.length = last - first + 1;
    }
    return true;
}

Real ChainMixture::totalWeight() const {
    Real weight = m_chain.weight * static_cast<Real>(m_chain.length);
    for (const OddTerm& term : m_oddTerms) {
        weight += term.weight;
    }
    return weight;
}

ChainMixture::Sum ChainMixture::sum(Real x) const {
    Sum total{0, RoundingSlack};
    for (const OddTerm& term : m_oddTerms) {
        const Real value =
            term.constantOne ? 1
                             : IncompleteBetaWithLogNormaliser(x, term.alpha, term.beta, term.logNormaliser);
        total.value += term.weight * value;
        total.allowance += term.weight * TermAllowance(value);
    }
    addChainSum(x, total);
    if (!std::isfinite(total.value) || !std::isfinite(total.allowance)) {
        total.allowance = std::numeric_limits<Real>::infinity();
    }
    return total;
}

// With G_j the chain's L terms and d_i = G_i - G_(i+1) >= 0,
//   sum of G_j = L G_(L-1) + sum over i of (i + 1) d_i
//              = L G_0 - sum over i of (L - 1 - i) d_i,
// the second form being L - (L (1 - G_0) + ...) for the complements. Each
// form adds terms of one sign, so taking the one whose sum of differences is
// the smaller keeps the error relative to the nearer of the sum and its
// complement, as the plain sum's is. The differences are walked from their
// peak outwards, each step a factor below one.
void ChainMixture::addChainSum(Real x, Sum& total) const {
    const std::int64_t length = m_chain.length;
    if (length == 0) {
        return;
    }
    const Real a = m_chain.alpha;
    const Real b = m_chain.beta;
    const Real lengthReal = static_cast<Real>(length);
    Real fromLast = 0;   // sum of (i + 1) d_i
    Real fromFirst = 0;  // sum of (L - 1 - i) d_i
    if (length > 1) {
        // The differences rise while i < x (a + b) - a - 1 and fall after.
        const Real rise = std::ceil(x * (a + b) - a - 1);
        const std::int64_t peak =
            rise <= 0 ? 0 : (rise >= lengthReal - 2 ? length - 2 : static_cast<std::int64_t>(rise));
        const Real alpha = a + static_cast<Real>(peak);
        const Real beta = b - static_cast<Real>(peak);
        const Real odds = x / (1 - x);
        const Real negligible = NegligibleShare / lengthReal;
        const Real peakDifference =
            std::exp((BetaLogNormaliser(alpha, beta) + alpha * std::log(x)) + (beta - 1) * std::log(1 - x)) /
            alpha;
        Real difference = peakDifference;
        for (std::int64_t i = peak;;) {
            if (!(difference >= negligible)) {
                break;
            }
            const Real iReal = static_cast<Real>(i);
            fromLast += (iReal + 1) * difference;
            fromFirst += (lengthReal - 1 - iReal) * difference;
            if (++i > length - 2) {
                break;
            }
            difference *= odds * ((b - iReal) - 1) / ((a + iReal) + 1);
        }
        difference = peakDifference;
        for (std::int64_t i = peak - 1; i >= 0; --i) {
            const Real iReal = static_cast<Real>(i);
            difference *= ((a + iReal) + 1) / (odds * ((b - iReal) - 1));
            if (!(difference >= negligible)) {
                break;
            }
            fromLast += (iReal + 1) * difference;
            fromFirst += (lengthReal - 1 - iReal) * difference;
        }
    }
    const Real weight = m_chain.weight;
    if (fromLast <= fromFirst) {
        const Real lastAlpha = a + (lengthReal - 1);
        const Real lastBeta = b - (lengthReal - 1);
        const Real last = IncompleteBetaWithLogNormaliser(x, lastAlpha, lastBeta, m_chain.lastLogNormaliser);
        total.value += weight * (lengthReal * last + fromLast);
        total.allowance +=
            weight * (lengthReal * TermAllowance(last) + PrunedMixture::RelativeError * fromLast);
    } else {
        const Real first = IncompleteBetaWithLogNormaliser(x, a, b, m_chain.firstLogNormaliser);
        total.value += weight * (lengthReal * first - fromFirst);
        total.allowance +=
            weight * (lengthReal * TermAllowance(first) + PrunedMixture::RelativeError * fromFirst);
    }
}

}  // namespace varnel
