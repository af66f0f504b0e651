#include "engines/ChainMixture.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "engines/PrunedMixture.hpp"
#include "stats/ArgumentChecks.hpp"
#include "stats/SpecialFunctions.hpp"

namespace varnel {
namespace {

// A difference whose weighted share of the sum stays below this is left out,
// together with everything beyond it: the differences fall faster than
// geometrically there (by a factor below 1 - 1 / sqrt(a + b) a step), so
// what is left out stays below 2^-64 sqrt(a + b), far below the slack.
constexpr Real NegligibleShare = 0x1p-64L;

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

// Chains of up to this many terms may have their differences summed in
// double precision: the rounding of the running product and of the sums then
// stays below 2^-26 of them, four hundred times inside the differences'
// allowance.
constexpr std::int64_t DoubleWalkLength = std::int64_t{1} << 24;

// The peak difference is the exponential of a sum whose parts reach about
// (a + b) (log(a + b) + |log x| + |log(1 - x)|); in double precision its
// relative error stays below 2^-50 of that, so up to this bound below 1e-9,
// a thousand times inside the allowance.
constexpr double DoubleWalkMagnitude = 0x1p20;

// The log-gamma series of the library in the precision of Float.
template <class Float>
Float LnGammaIn(Float x) {
    constexpr Float Coefficients[] = {
        76.18009172947146L,  -86.50532032941677L,    24.01409824083091L,
        -1.231739572450155L, 0.1208650973866179e-2L, -0.5395239384953e-5L,
    };
    constexpr Float SqrtTwoPi = 2.5066282746310005L;
    Float shifted = x - 1;
    Float t = shifted + static_cast<Float>(5.5L);
    t = (shifted + static_cast<Float>(0.5L)) * std::log(t) - t;
    Float s = 1;
    for (const Float c : Coefficients) {
        shifted = shifted + 1;
        s = s + c / shifted;
    }
    return t + std::log(SqrtTwoPi * s);
}

// x^alpha (1 - x)^(beta - 1) / (alpha B(alpha, beta)), the difference between
// the chain's terms of shapes (alpha, beta) and (alpha + 1, beta - 1), from
// log x and log(1 - x).
template <class Float>
Float PeakDifference(Float logX, Float logComplement, Float alpha, Float beta) {
    Float logNormaliser = 0;
    if constexpr (std::is_same_v<Float, Real>) {
        logNormaliser = BetaLogNormaliser(alpha, beta);
    } else {
        logNormaliser = (LnGammaIn<Float>(alpha + beta) - LnGammaIn<Float>(alpha)) - LnGammaIn<Float>(beta);
    }
    return std::exp((logNormaliser + alpha * logX) + (beta - 1) * logComplement) / alpha;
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
    // The chain's core is the inner terms, or of fewer terms the first that
    // is a distribution; the outer terms join it where they continue it or
    // repeat its end shape.
    std::int64_t coreFirst = count;  // no chain: every term is odd
    std::int64_t coreLast = count - 1;
    if (count >= 3) {
        if (!Continues(mixture.term(1), mixture.term(count - 2), static_cast<Real>(count - 3))) {
            return false;
        }
        coreFirst = 1;
        coreLast = count - 2;
    } else if (count >= 1 && !mixture.term(0).constantOne) {
        coreFirst = 0;
        coreLast = 0;
    } else if (count == 2 && !mixture.term(1).constantOne) {
        coreFirst = 1;
        coreLast = 1;
    }
    std::int64_t oddHead = -1;
    std::int64_t oddTail = -1;
    if (coreFirst <= coreLast) {
        const MixtureTerm core = mixture.term(coreFirst);
        m_chain.alpha = core.alpha;
        m_chain.beta = core.beta;
        m_chain.weight = TermContribution(core.halfWeight, 1, divisor);
        m_chain.length = coreLast - coreFirst + 1;
        if (coreFirst == 1) {
            const MixtureTerm head = mixture.term(0);
            const Real weight = TermContribution(head.halfWeight, 1, divisor);
            if (!head.constantOne && head.alpha == m_chain.alpha - 1 && head.beta == m_chain.beta + 1) {
                m_chain.alpha = head.alpha;
                m_chain.beta = head.beta;
                ++m_chain.length;
                m_chain.firstCorrection = weight - m_chain.weight;
            } else if (!head.constantOne && head.alpha == m_chain.alpha && head.beta == m_chain.beta) {
                m_chain.firstCorrection = weight;
            } else {
                oddHead = 0;
            }
        }
        if (coreLast == count - 2) {
            const MixtureTerm tail = mixture.term(count - 1);
            const Real weight = TermContribution(tail.halfWeight, 1, divisor);
            const Real steps = static_cast<Real>(m_chain.length - 1);
            const Real lastAlpha = m_chain.alpha + steps;
            const Real lastBeta = m_chain.beta - steps;
            if (!tail.constantOne && tail.alpha == lastAlpha + 1 && tail.beta == lastBeta - 1) {
                ++m_chain.length;
                m_chain.lastCorrection = weight - m_chain.weight;
            } else if (!tail.constantOne && tail.alpha == lastAlpha && tail.beta == lastBeta) {
                m_chain.lastCorrection = weight;
            } else {
                oddTail = count - 1;
            }
        }
    } else {
        oddHead = count >= 1 ? 0 : -1;
        oddTail = count >= 2 ? 1 : -1;
    }
    // Shapes are checked in summation order: the odd head, the chain's two
    // ends, the odd tail.
    const Real lastSteps = static_cast<Real>(m_chain.length - 1);
    try {
        const auto addOdd = [&](std::int64_t index) {
            const MixtureTerm term = mixture.term(index);
            Real logNormaliser = 0;
            if (!term.constantOne) {
                beta.setParameters(term.alpha, term.beta, 0);
                logNormaliser = beta.logNormaliser;
            }
            m_oddTerms.push_back({term.alpha, term.beta, logNormaliser,
                                  TermContribution(term.halfWeight, 1, divisor), term.constantOne});
        };
        if (oddHead >= 0) {
            addOdd(oddHead);
        }
        if (m_chain.length > 0) {
            const auto shapeSum = static_cast<double>(m_chain.alpha + m_chain.beta);
            m_chain.shapeSum = shapeSum;
            m_chain.shapeMagnitude = shapeSum * (std::log(shapeSum) + 1);
            beta.setParameters(m_chain.alpha, m_chain.beta, 0);
            m_chain.firstLogNormaliser = beta.logNormaliser;
            m_chain.lastLogNormaliser = m_chain.firstLogNormaliser;
            if (m_chain.length > 1) {
                beta.setParameters(m_chain.alpha + lastSteps, m_chain.beta - lastSteps, 0);
                m_chain.lastLogNormaliser = beta.logNormaliser;
            }
        }
        if (oddTail >= 0) {
            addOdd(oddTail);
        }
    } catch (const ArgumentError&) {
        m_oddTerms.clear();
        m_chain = {};
        return false;
    }
    return true;
}

Real ChainMixture::totalWeight() const {
    Real weight = m_chain.weight * static_cast<Real>(m_chain.length);
    if (m_chain.length > 0) {
        weight += m_chain.firstCorrection + m_chain.lastCorrection;
    }
    for (const OddTerm& term : m_oddTerms) {
        weight += term.weight;
    }
    return weight;
}

ChainMixture::Sum ChainMixture::sum(Real x, const Walk& terms) const {
    Sum total{0, RoundingSlack};
    for (const OddTerm& term : m_oddTerms) {
        const Real value =
            term.constantOne ? 1
                             : IncompleteBetaWithLogNormaliser(x, term.alpha, term.beta, term.logNormaliser);
        total.value += term.weight * value;
        total.allowance += term.weight * TermAllowance(value);
    }
    if (m_chain.length > 0) {
        total.value += (m_chain.weight * terms.all.value + m_chain.firstCorrection * terms.first.value) +
                       m_chain.lastCorrection * terms.last.value;
        total.allowance += (m_chain.weight * terms.all.allowance +
                            std::fabs(m_chain.firstCorrection) * terms.first.allowance) +
                           std::fabs(m_chain.lastCorrection) * terms.last.allowance;
    }
    if (!std::isfinite(total.value) || !std::isfinite(total.allowance)) {
        total.allowance = std::numeric_limits<Real>::infinity();
    }
    return total;
}

bool ChainMixture::shareChain(ChainMixture& one, ChainMixture& other) {
    Chain& a = one.m_chain;
    Chain& b = other.m_chain;
    if (a.length == 0 || b.length == 0 || a.alpha + a.beta != b.alpha + b.beta) {
        return false;
    }
    const Real aLast = a.alpha + static_cast<Real>(a.length - 1);
    const Real bLast = b.alpha + static_cast<Real>(b.length - 1);
    const Chain& head = a.alpha <= b.alpha ? a : b;
    const Chain& tail = aLast >= bLast ? a : b;
    const Real first = head.alpha;
    const Real last = std::max(aLast, bLast);
    // A chain widens by one term at an end that carries no correction; the
    // new end term then weighs nothing.
    const auto fits = [&](const Chain& chain, Real chainLast) {
        return (chain.alpha == first || (chain.alpha == first + 1 && chain.firstCorrection == 0)) &&
               (chainLast == last || (chainLast + 1 == last && chain.lastCorrection == 0));
    };
    if (!fits(a, aLast) || !fits(b, bLast)) {
        return false;
    }
    const Real firstLogNormaliser = head.firstLogNormaliser;
    const Real lastLogNormaliser = tail.lastLogNormaliser;
    const auto widen = [&](Chain& chain, Real chainLast) {
        if (chain.alpha != first) {
            chain.firstCorrection = -chain.weight;
        }
        if (chainLast != last) {
            chain.lastCorrection = -chain.weight;
        }
        chain.beta += chain.alpha - first;
        chain.alpha = first;
        chain.length = static_cast<std::int64_t>(last - first) + 1;
        chain.firstLogNormaliser = firstLogNormaliser;
        chain.lastLogNormaliser = lastLogNormaliser;
    };
    widen(a, aLast);
    widen(b, bLast);
    return true;
}

// With G_j the chain's L terms and d_i = G_i - G_(i+1) >= 0,
//   sum of G_j = L G_(L-1) + sum over i of (i + 1) d_i
//              = L G_0 - sum over i of (L - 1 - i) d_i,
// the second form being L - (L (1 - G_0) + ...) for the complements. Each
// form adds terms of one sign, so taking the one whose sum of differences is
// the smaller keeps the error relative to the nearer of the sum and its
// complement, as the plain sum's is. The other end term is the evaluated one
// plus or minus the sum of the differences.
ChainMixture::Walk ChainMixture::walk(Real x) const {
    const std::int64_t length = m_chain.length;
    const Real lengthReal = static_cast<Real>(length);
    Real fromLast = 0;     // sum of (i + 1) d_i
    Real differences = 0;  // sum of d_i
    if (length > 1) {
        const Real a = m_chain.alpha;
        const Real b = m_chain.beta;
        // The differences rise while i < x (a + b) - a - 1 and fall after.
        const Real rise = std::ceil(x * (a + b) - a - 1);
        const Real lastDifference = static_cast<Real>(length - 2);
        const std::int64_t peak =
            rise <= 0 ? 0 : (rise >= lastDifference ? length - 2 : static_cast<std::int64_t>(rise));
        const Real peakAlpha = a + static_cast<Real>(peak);
        const Real peakBeta = b - static_cast<Real>(peak);
        const double logX = std::log(static_cast<double>(x));
        const double logComplement = std::log(static_cast<double>(1 - x));
        if (length <= DoubleWalkLength &&
            m_chain.shapeMagnitude - m_chain.shapeSum * (logX + logComplement) <= DoubleWalkMagnitude) {
            double fromLastDouble = 0;
            double differencesDouble = 0;
            const double peakDifference = PeakDifference(logX, logComplement, static_cast<double>(peakAlpha),
                                                         static_cast<double>(peakBeta));
            walkDifferences<double>(x, peak, peakDifference, fromLastDouble, differencesDouble);
            fromLast = fromLastDouble;
            differences = differencesDouble;
        } else {
            const Real peakDifference = PeakDifference(std::log(x), std::log(1 - x), peakAlpha, peakBeta);
            walkDifferences<Real>(x, peak, peakDifference, fromLast, differences);
        }
    }
    // Sum of (L - 1 - i) d_i: rounded in the subtraction by no more than the
    // larger sum's rounding, far inside the slack once weighted.
    const Real fromFirst = std::max<Real>(0, lengthReal * differences - fromLast);
    Walk terms{};
    if (fromLast <= fromFirst) {
        const Real steps = lengthReal - 1;
        const Real last = IncompleteBetaWithLogNormaliser(x, m_chain.alpha + steps, m_chain.beta - steps,
                                                          m_chain.lastLogNormaliser);
        terms.last = {last, TermAllowance(last)};
        terms.all = {lengthReal * last + fromLast,
                     lengthReal * TermAllowance(last) + PrunedMixture::RelativeError * fromLast};
        terms.first = {last + differences, TermAllowance(last) + PrunedMixture::RelativeError * differences};
    } else {
        const Real first =
            IncompleteBetaWithLogNormaliser(x, m_chain.alpha, m_chain.beta, m_chain.firstLogNormaliser);
        terms.first = {first, TermAllowance(first)};
        terms.all = {lengthReal * first - fromFirst,
                     lengthReal * TermAllowance(first) + PrunedMixture::RelativeError * fromFirst};
        terms.last = {first - differences, TermAllowance(first) + PrunedMixture::RelativeError * differences};
    }
    return terms;
}

// The differences walked from their peak outwards, each step a factor below one.
template <class Float>
void ChainMixture::walkDifferences(Real x, std::int64_t peak, Float peakDifference, Float& fromLast,
                                   Float& total) const {
    const std::int64_t length = m_chain.length;
    const Float odds = static_cast<Float>(x / (1 - x));
    const Float negligible = static_cast<Float>(NegligibleShare) / static_cast<Float>(length);
    const Float a = static_cast<Float>(m_chain.alpha);
    const Float b = static_cast<Float>(m_chain.beta);
    Float difference = peakDifference;
    for (std::int64_t i = peak;;) {
        if (!(difference >= negligible)) {
            break;
        }
        const Float iFloat = static_cast<Float>(i);
        fromLast += (iFloat + 1) * difference;
        total += difference;
        if (++i > length - 2) {
            break;
        }
        difference *= odds * ((b - iFloat) - 1) / ((a + iFloat) + 1);
    }
    difference = peakDifference;
    for (std::int64_t i = peak - 1; i >= 0; --i) {
        const Float iFloat = static_cast<Float>(i);
        difference *= ((a + iFloat) + 1) / (odds * ((b - iFloat) - 1));
        if (!(difference >= negligible)) {
            break;
        }
        fromLast += (iFloat + 1) * difference;
        total += difference;
    }
}

}  // namespace varnel
