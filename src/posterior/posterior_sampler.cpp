#include "posterior/posterior_sampler.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>
#include <thread>

#include "inversion/data_error.h"
#include "model/accurate_sounding_curve.h"
#include "model/floating_point_check.h"

namespace kestrava {

namespace {

// The error a point is given where the data carry none (ln rho_a, 5 %).
constexpr double kPlainLogError = 0.05;
constexpr double kNoiseFactorMin = 1.0 / 20;
constexpr double kNoiseFactorMax = 20;
// Proposal scales to start from at temperature 1, in natural-log units
// (widened by sqrt T for the hotter replicas). How wide a posterior is
// depends on the data (a half-space under 19 points of 3 % is known to
// 0.7 %, a thin layer's resistivity hardly at all), so each chain adapts
// each scale of each temperature towards kTargetAcceptance during its first
// kAdaptIterations iterations, and then keeps it: the draws kept (the later
// half of a chain of at least twice as many iterations) come from a chain
// whose proposals no longer change.
constexpr double kResistivityStep = 0.2;
constexpr double kInterfaceStep = 0.15;
constexpr double kEquivalenceStep = 0.3;
constexpr double kNoiseStep = 0.1;
constexpr long long kAdaptIterations = 1000;
constexpr double kTargetAcceptance = 0.3;
constexpr double kAdaptGain = 0.1;
// Iterations between the checks of the stop and of the deadline.
constexpr long long kBlockIterations = 100;
// Draws kept per chain before the chain is thinned by two.
constexpr std::size_t kMostDrawsPerChain = 4000;
constexpr int kMonitoredDepths = 5;
// The depth a spacing's AB/2 is taken to see: AB/2 / 3.
constexpr double kDepthFraction = 3;
constexpr int kDepthCells = 60;

// A small, fast generator with a portable stream (xoshiro256**), seeded by
// splitmix64: the same draws on every platform and standard library.
class Random {
 public:
  explicit Random(std::uint64_t seed) {
    for (std::uint64_t& s : state_) {
      seed += 0x9E3779B97F4A7C15ULL;
      std::uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
      s = z ^ (z >> 31);
    }
  }
  std::uint64_t Next() noexcept {
    const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
  }
  // In [0, 1).
  double Uniform() noexcept { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  double Uniform(double low, double high) noexcept { return low + (high - low) * Uniform(); }
  // In 0 ... n - 1.
  int Index(int n) noexcept { return static_cast<int>(Uniform() * n); }
  double Normal() noexcept {
    // Box-Muller, one of the pair: simple and portable.
    const double u = 1.0 - Uniform();  // (0, 1]
    return std::sqrt(-2 * std::log(u)) * std::cos(2 * std::numbers::pi * Uniform());
  }

 private:
  static std::uint64_t Rotl(std::uint64_t x, int k) noexcept { return (x << k) | (x >> (64 - k)); }
  std::array<std::uint64_t, 4> state_{};
};

// What every replica of every chain shares: the data and the prior.
struct Problem {
  AccurateSoundingCurve curve;
  std::vector<double> logMeasured;
  std::vector<double> precision;  // weight / sigma^2 per point
  bool dataTerm = true;
  int maxLayers = 10;
  double logRhoMin = 0, logRhoMax = 0;
  double uMin = 0, uMax = 0;  // ln depth of the interfaces
  bool noise = false;
  double logNoiseMin = 0, logNoiseMax = 0;
};

// One model of the chain, changed in place.
struct State {
  int k = 1;
  std::array<double, kMostPosteriorLayers> logRho{};
  std::array<double, kMostPosteriorLayers - 1> u{};  // u[i]: ln depth of the bottom of layer i
  double logNoise = 0;

  void Insert(int i, double uNew, double logRhoBelow) {
    for (int j = k - 1; j > i; --j) u[j] = u[j - 1];
    u[i] = uNew;
    for (int j = k; j > i + 1; --j) logRho[j] = logRho[j - 1];
    logRho[i + 1] = logRhoBelow;
    ++k;
  }
  void Remove(int i) {
    for (int j = i; j + 1 < k - 1; ++j) u[j] = u[j + 1];
    for (int j = i + 1; j + 1 < k; ++j) logRho[j] = logRho[j + 1];
    --k;
  }
  double LogRhoAt(double logDepth) const {
    int layer = 0;
    while (layer < k - 1 && u[layer] < logDepth) ++layer;
    return logRho[layer];
  }
};

// A replica: its state, its misfit and its own forward-model buffers.
struct Replica {
  State state;
  double phi = 0;  // sum(precision * (ln calc - ln meas)^2)
  std::vector<TLayerModel> models;  // one per layer count, made once
  std::vector<double> values;
};

double LogLikelihood(const Problem& problem, double phi, double logNoise) {
  if (!problem.dataTerm) return 0;
  const double n = static_cast<double>(problem.logMeasured.size());
  return -phi * std::exp(-2 * logNoise) / 2 - n * logNoise;
}

// The misfit of the replica's state; nothing where the model cannot be computed.
std::optional<double> Misfit(const Problem& problem, Replica& replica, long long& forwardCalls) {
  if (!problem.dataTerm) return 0.0;
  const State& s = replica.state;
  TLayerModel& model = replica.models[static_cast<std::size_t>(s.k - 1)];
  double top = 0;
  for (int i = 0; i < s.k; ++i) {
    model.SetResistivity(i + 1, std::exp(s.logRho[static_cast<std::size_t>(i)]));
    if (i + 1 < s.k) {
      const double bottom = std::exp(s.u[static_cast<std::size_t>(i)]);
      model.SetThickness(i + 1, bottom - top);
      top = bottom;
    }
  }
  ++forwardCalls;
  try {
    problem.curve.Calculate(model, replica.values);
  } catch (const FloatingPointError&) {
    return std::nullopt;
  }
  double phi = 0;
  for (std::size_t i = 0; i < replica.values.size(); ++i) {
    if (!(replica.values[i] > 0) || !std::isfinite(replica.values[i])) return std::nullopt;
    const double r = std::log(replica.values[i]) - problem.logMeasured[i];
    phi += problem.precision[i] * r * r;
  }
  return phi;
}

struct Draw {
  int k;
  double logLikelihood;
  double logNoise;
  std::array<double, kMostPosteriorLayers> logRho;
  std::array<double, kMostPosteriorLayers - 1> u;
};

class Chain {
 public:
  Chain(const Problem& problem, const std::vector<double>& temperatures, std::uint64_t seed)
      : problem_(problem), temperatures_(temperatures), random_(seed) {
    for (std::size_t t = 0; t < temperatures.size(); ++t) {
      Replica replica;
      for (int k = 1; k <= problem.maxLayers; ++k) replica.models.emplace_back(k);
      replica.values.resize(problem.logMeasured.size());
      Start(replica);
      replicas_.push_back(std::move(replica));
      atTemperature_.push_back(t);
      std::array<double, kPosteriorMoveCount> scale{};
      const double widen = 0.5 * std::log(temperatures[t]);
      scale[static_cast<std::size_t>(PosteriorMove::Resistivity)] = std::log(kResistivityStep) + widen;
      scale[static_cast<std::size_t>(PosteriorMove::Interface)] = std::log(kInterfaceStep) + widen;
      scale[static_cast<std::size_t>(PosteriorMove::Equivalence)] = std::log(kEquivalenceStep) + widen;
      scale[static_cast<std::size_t>(PosteriorMove::Noise)] = std::log(kNoiseStep) + widen;
      logScale_.push_back(scale);
    }
  }

  // Runs up to `iterations` more iterations; stops early (returning false)
  // when `halt` says so.
  bool Run(long long iterations, const std::atomic<bool>& halt) {
    for (long long i = 0; i < iterations; ++i) {
      if ((i & 15) == 0 && halt.load(std::memory_order_relaxed)) return false;
      for (std::size_t t = 0; t < replicas_.size(); ++t) Step(t);
      if (replicas_.size() > 1) Swap();
      ++iterations_;
      if (iterations_ % thin_ == 0) Record();
    }
    return true;
  }

  const std::vector<Draw>& Draws() const { return draws_; }
  long long Iterations() const { return iterations_; }
  long long ForwardCalls() const { return forwardCalls_; }
  const std::array<MoveCount, kPosteriorMoveCount>& Moves() const { return moves_; }

 private:
  // A draw from the prior that can be computed (the forward model refuses
  // few models; a homogeneous earth always stands).
  void Start(Replica& replica) {
    State& s = replica.state;
    for (int attempt = 0; attempt < 100; ++attempt) {
      s.k = 1 + random_.Index(problem_.maxLayers);
      for (int i = 0; i < s.k; ++i) s.logRho[static_cast<std::size_t>(i)] = random_.Uniform(problem_.logRhoMin, problem_.logRhoMax);
      for (int i = 0; i + 1 < s.k; ++i) s.u[static_cast<std::size_t>(i)] = random_.Uniform(problem_.uMin, problem_.uMax);
      std::sort(s.u.begin(), s.u.begin() + (s.k - 1));
      s.logNoise = problem_.noise ? random_.Uniform(problem_.logNoiseMin, problem_.logNoiseMax) : 0.0;
      if (const std::optional<double> phi = Misfit(problem_, replica, forwardCalls_)) {
        replica.phi = *phi;
        return;
      }
    }
    s.k = 1;
    s.logRho[0] = (problem_.logRhoMin + problem_.logRhoMax) / 2;
    const std::optional<double> phi = Misfit(problem_, replica, forwardCalls_);
    if (!phi) throw std::invalid_argument("the data cannot be computed for a homogeneous earth");
    replica.phi = *phi;
  }

  PosteriorMove Choose() {
    // Birth and death equally likely, so their proposal probabilities cancel
    // in the acceptance ratio.
    const double x = random_.Uniform();
    if (x < 0.15) return PosteriorMove::Birth;
    if (x < 0.30) return PosteriorMove::Death;
    if (x < 0.50) return PosteriorMove::Interface;
    if (x < 0.60) return PosteriorMove::Equivalence;
    if (x < 0.70 && problem_.noise) return PosteriorMove::Noise;
    return PosteriorMove::Resistivity;
  }

  // One proposal to the replica at temperature index t.
  void Step(std::size_t t) {
    Replica& replica = replicas_[atTemperature_[t]];
    const double temperature = temperatures_[t];
    const PosteriorMove move = Choose();
    const double scale = std::exp(logScale_[t][static_cast<std::size_t>(move)]);
    MoveCount* count = t == 0 ? &moves_[static_cast<std::size_t>(move)] : nullptr;
    if (count) ++count->proposed;
    const bool accepted = Propose(replica, move, temperature, scale);
    if (count && accepted) ++count->accepted;
    if (iterations_ < kAdaptIterations)
      logScale_[t][static_cast<std::size_t>(move)] += kAdaptGain * ((accepted ? 1.0 : 0.0) - kTargetAcceptance);
  }

  // Proposes the move to the replica, in place, and undoes it unless accepted.
  bool Propose(Replica& replica, PosteriorMove move, double temperature, double scale) {
    State& s = replica.state;

    const double oldLogL = LogLikelihood(problem_, replica.phi, s.logNoise);
    if (move == PosteriorMove::Noise) {
      const double old = s.logNoise;
      s.logNoise += scale * random_.Normal();
      const double logAlpha = (LogLikelihood(problem_, replica.phi, s.logNoise) - oldLogL) / temperature;
      if (s.logNoise < problem_.logNoiseMin || s.logNoise > problem_.logNoiseMax || !Accept(logAlpha)) {
        s.logNoise = old;
        return false;
      }
      return true;
    }

    // The change, the log of its proposal and prior ratio, and its undo.
    double logRatio = 0;
    bool inPrior = true;
    int index = 0;
    double oldU = 0, oldLogRho = 0, removedU = 0, removedLogRho = 0;
    switch (move) {
      case PosteriorMove::Birth: {
        if (s.k >= problem_.maxLayers) {
          inPrior = false;
          break;
        }
        const double uNew = random_.Uniform(problem_.uMin, problem_.uMax);
        int layer = 0;
        while (layer < s.k - 1 && s.u[static_cast<std::size_t>(layer)] < uNew) ++layer;
        s.Insert(layer, uNew, random_.Uniform(problem_.logRhoMin, problem_.logRhoMax));
        index = layer;
        break;
      }
      case PosteriorMove::Death: {
        if (s.k <= 1) {
          inPrior = false;
          break;
        }
        index = random_.Index(s.k - 1);
        removedU = s.u[static_cast<std::size_t>(index)];
        removedLogRho = s.logRho[static_cast<std::size_t>(index + 1)];
        s.Remove(index);
        break;
      }
      case PosteriorMove::Interface: {
        if (s.k <= 1) {
          inPrior = false;
          break;
        }
        index = random_.Index(s.k - 1);
        const auto i = static_cast<std::size_t>(index);
        oldU = s.u[i];
        const double moved = oldU + scale * random_.Normal();
        const double above = index > 0 ? s.u[i - 1] : problem_.uMin;
        const double below = index + 2 < s.k ? s.u[i + 1] : problem_.uMax;
        if (!(moved > above && moved < below) || moved < problem_.uMin || moved > problem_.uMax) {
          inPrior = false;
          break;
        }
        s.u[i] = moved;
        break;
      }
      case PosteriorMove::Equivalence: {
        if (s.k <= 1) {
          inPrior = false;
          break;
        }
        // A layer above the half-space keeps S = h / rho (both scaled by
        // e^delta) or T = h * rho (rho scaled by e^-delta): the directions
        // along which a sounding barely tells models apart.
        index = random_.Index(s.k - 1);
        const auto i = static_cast<std::size_t>(index);
        const double delta = scale * random_.Normal();
        const bool keepS = random_.Uniform() < 0.5;
        const double top = index > 0 ? std::exp(s.u[i - 1]) : 0.0;
        const double bottom = std::exp(s.u[i]);
        const double h = bottom - top;
        const double newH = h * std::exp(delta);
        const double newBottom = top + newH;
        const double newU = std::log(newBottom);
        const double newLogRho = s.logRho[i] + (keepS ? delta : -delta);
        const double limit = index + 2 < s.k ? s.u[i + 1] : problem_.uMax;
        if (!(newU < limit) || newU < problem_.uMin || newU > problem_.uMax || (index > 0 && !(newU > s.u[i - 1])) ||
            newLogRho < problem_.logRhoMin || newLogRho > problem_.logRhoMax) {
          inPrior = false;
          break;
        }
        oldU = s.u[i];
        oldLogRho = s.logRho[i];
        s.u[i] = newU;
        s.logRho[i] = newLogRho;
        // The Jacobian of (u, ln rho) -> (u', ln rho') at fixed delta.
        logRatio = std::log(newH * bottom / (h * newBottom));
        break;
      }
      case PosteriorMove::Resistivity: {
        index = random_.Index(s.k);
        const auto i = static_cast<std::size_t>(index);
        oldLogRho = s.logRho[i];
        const double changed = oldLogRho + scale * random_.Normal();
        if (changed < problem_.logRhoMin || changed > problem_.logRhoMax) {
          inPrior = false;
          break;
        }
        s.logRho[i] = changed;
        break;
      }
      case PosteriorMove::Noise:
      case PosteriorMove::Swap: break;
    }
    if (!inPrior) return false;

    const std::optional<double> phi = Misfit(problem_, replica, forwardCalls_);
    const bool accepted =
        phi && Accept((LogLikelihood(problem_, *phi, s.logNoise) - oldLogL) / temperature + logRatio);
    if (accepted) {
      replica.phi = *phi;
      return true;
    }
    // Undo.
    switch (move) {
      case PosteriorMove::Birth: s.Remove(index); break;
      case PosteriorMove::Death: s.Insert(index, removedU, removedLogRho); break;
      case PosteriorMove::Interface: s.u[static_cast<std::size_t>(index)] = oldU; break;
      case PosteriorMove::Equivalence:
        s.u[static_cast<std::size_t>(index)] = oldU;
        s.logRho[static_cast<std::size_t>(index)] = oldLogRho;
        break;
      case PosteriorMove::Resistivity: s.logRho[static_cast<std::size_t>(index)] = oldLogRho; break;
      case PosteriorMove::Noise:
      case PosteriorMove::Swap: break;
    }
    return false;
  }

  bool Accept(double logAlpha) { return logAlpha >= 0 || random_.Uniform() < std::exp(logAlpha); }

  // Proposes to swap the states of two neighbouring temperatures.
  void Swap() {
    const std::size_t t = static_cast<std::size_t>(random_.Index(static_cast<int>(replicas_.size()) - 1));
    MoveCount& count = moves_[static_cast<std::size_t>(PosteriorMove::Swap)];
    ++count.proposed;
    const Replica& cold = replicas_[atTemperature_[t]];
    const Replica& hot = replicas_[atTemperature_[t + 1]];
    const double logAlpha = (1 / temperatures_[t] - 1 / temperatures_[t + 1]) *
                            (LogLikelihood(problem_, hot.phi, hot.state.logNoise) -
                             LogLikelihood(problem_, cold.phi, cold.state.logNoise));
    if (!Accept(logAlpha)) return;
    std::swap(atTemperature_[t], atTemperature_[t + 1]);
    ++count.accepted;
  }

  void Record() {
    const Replica& cold = replicas_[atTemperature_[0]];
    draws_.push_back({cold.state.k, LogLikelihood(problem_, cold.phi, cold.state.logNoise), cold.state.logNoise,
                      cold.state.logRho, cold.state.u});
    if (draws_.size() < kMostDrawsPerChain) return;
    // Keep the draws at multiples of twice the thinning, which stay evenly
    // spaced in iterations.
    std::size_t kept = 0;
    for (std::size_t j = 1; j < draws_.size(); j += 2) draws_[kept++] = draws_[j];
    draws_.resize(kept);
    thin_ *= 2;
  }

  const Problem& problem_;
  const std::vector<double>& temperatures_;
  Random random_;
  std::vector<Replica> replicas_;
  std::vector<std::size_t> atTemperature_;  // replica index at each temperature
  std::vector<std::array<double, kPosteriorMoveCount>> logScale_;  // per temperature, per move
  std::vector<Draw> draws_;
  long long thin_ = 1;
  long long iterations_ = 0;
  long long forwardCalls_ = 0;
  std::array<MoveCount, kPosteriorMoveCount> moves_{};
};

Problem MakeProblem(const DataView& view, const PosteriorOptions& options) {
  const TSoundingData& data = view.points;
  if (data.Count() == 0) throw std::invalid_argument("No data to sample the posterior of");
  for (int point = 1; point <= data.Count(); ++point)
    if (!(data.AB2(point) > 0) || !(data.Measured(point) > 0) || !std::isfinite(data.AB2(point)) ||
        !std::isfinite(data.Measured(point)))
      throw std::invalid_argument("Every point needs AB/2 and apparent resistivity above 0");
  Problem problem;
  std::vector<ElectrodeSpacing> spacings;
  const std::optional<std::vector<double>> sigma = LogErrors(data);
  for (int point = 1; point <= data.Count(); ++point) {
    spacings.push_back(data.Spacing(point));
    problem.logMeasured.push_back(std::log(data.Measured(point)));
    const double s = sigma ? (*sigma)[static_cast<std::size_t>(point - 1)] : kPlainLogError;
    const double weight = view.weights.empty() ? 1.0 : view.weights[static_cast<std::size_t>(point - 1)];
    problem.precision.push_back(weight / (s * s));
  }
  problem.curve = AccurateSoundingCurve(spacings);
  problem.dataTerm = options.dataTerm;
  problem.maxLayers = options.maxLayers;
  const Bounds rho = DefaultBounds(data, ParameterKind::Resistivity);
  problem.logRhoMin = std::log(rho.min);
  problem.logRhoMax = std::log(rho.max);
  // Interfaces where a Schlumberger sounding sees them: from a third of the
  // shortest to a third of the longest spacing. Beyond, an interface changes
  // the curve so little that the prior alone would decide it: every layer
  // there would be free, and the layer count would follow the prior's
  // depth range rather than the data.
  const Bounds spacing = DefaultBounds(data, ParameterKind::Thickness);  // [min AB/2 / 10, max AB/2]
  problem.uMin = std::log(spacing.min * 10 / kDepthFraction);
  problem.uMax = std::log(std::max(spacing.max / kDepthFraction, spacing.min * 10 / kDepthFraction * 1.01));
  problem.noise = options.noiseFactor.value_or(!sigma.has_value());
  problem.logNoiseMin = std::log(kNoiseFactorMin);
  problem.logNoiseMax = std::log(kNoiseFactorMax);
  return problem;
}

void CheckOptions(const PosteriorOptions& options) {
  if (options.chains < 1) throw std::invalid_argument("The posterior needs at least one chain");
  if (options.threads < 0) throw std::invalid_argument("The thread count cannot be negative");
  if (options.maxLayers < 1 || options.maxLayers > kMostPosteriorLayers)
    throw std::invalid_argument("The posterior takes 1 to " + std::to_string(kMostPosteriorLayers) + " layers");
  if (!(options.seconds > 0) || !std::isfinite(options.seconds))
    throw std::invalid_argument("The time limit must be above 0 seconds");
  const std::vector<double>& t = options.temperatures;
  if (t.empty() || t.front() != 1) throw std::invalid_argument("The first temperature must be 1");
  for (std::size_t i = 1; i < t.size(); ++i)
    if (!(t[i] > t[i - 1]) || !std::isfinite(t[i])) throw std::invalid_argument("Temperatures must increase");
}

// The kept (post-warm-up) draws of each chain: its second half.
std::vector<std::span<const Draw>> KeptDraws(const std::vector<Chain>& chains) {
  std::size_t n = chains.front().Draws().size();
  for (const Chain& chain : chains) n = std::min(n, chain.Draws().size());
  std::vector<std::span<const Draw>> kept;
  for (const Chain& chain : chains) {
    // The chains' draws end together unless a deadline cut one short: the
    // last n of each, of which the later half.
    const std::span<const Draw> all(chain.Draws());
    const std::span<const Draw> last = all.subspan(all.size() - n);
    kept.push_back(last.subspan(n - n / 2));
  }
  return kept;
}

// Depths where ln rho is monitored: the centres, in ln depth, of five equal
// parts of the interfaces' range, which is the depth the spacings see.
std::vector<double> MonitoredDepths(const Problem& problem) {
  std::vector<double> depths;
  for (int i = 0; i < kMonitoredDepths; ++i)
    depths.push_back(std::exp(problem.uMin + (problem.uMax - problem.uMin) * (i + 0.5) / kMonitoredDepths));
  return depths;
}

std::vector<MonitoredQuantity> Diagnose(const Problem& problem, const std::vector<std::span<const Draw>>& kept) {
  std::vector<MonitoredQuantity> monitored;
  auto add = [&](std::string name, auto value) {
    std::vector<std::vector<double>> chains;
    for (const std::span<const Draw> draws : kept) {
      chains.emplace_back();
      for (const Draw& draw : draws) chains.back().push_back(value(draw));
    }
    monitored.push_back({std::move(name), DiagnoseChains(chains)});
  };
  if (problem.dataTerm) add("log_likelihood", [](const Draw& d) { return d.logLikelihood; });
  add("layer_count", [](const Draw& d) { return static_cast<double>(d.k); });
  if (problem.noise) add("noise_factor", [](const Draw& d) { return std::exp(d.logNoise); });
  for (const double depth : MonitoredDepths(problem)) {
    const double u = std::log(depth);
    char name[64];
    std::snprintf(name, sizeof name, "log_resistivity_at_%.3gm", depth);
    add(name, [&](const Draw& d) {
      State s;
      s.k = d.k;
      s.u = d.u;
      s.logRho = d.logRho;
      return s.LogRhoAt(u);
    });
  }
  return monitored;
}

double Quantile(std::vector<double>& sorted, double p) {
  const double at = p * static_cast<double>(sorted.size() - 1);
  const auto below = static_cast<std::size_t>(at);
  const std::size_t above = std::min(below + 1, sorted.size() - 1);
  return sorted[below] + (at - static_cast<double>(below)) * (sorted[above] - sorted[below]);
}

void Summarise(const Problem& problem, const std::vector<std::span<const Draw>>& kept, PosteriorResult& result) {
  result.layerCount.assign(static_cast<std::size_t>(problem.maxLayers), 0.0);
  const double depthMin = std::exp(problem.uMin);
  const double depthMax = std::exp(problem.uMax);
  for (int i = 0; i <= kDepthCells; ++i)
    result.depthEdges.push_back(depthMin * std::pow(depthMax / depthMin, static_cast<double>(i) / kDepthCells));
  for (int i = 0; i < kDepthCells; ++i)
    result.depth.push_back(std::sqrt(result.depthEdges[static_cast<std::size_t>(i)] *
                                     result.depthEdges[static_cast<std::size_t>(i) + 1]));
  result.interfaceProbability.assign(kDepthCells, 0.0);
  std::vector<std::vector<double>> atDepth(kDepthCells);
  long long count = 0;
  const Draw* best = nullptr;
  const double cellWidth = (problem.uMax - problem.uMin) / kDepthCells;
  for (const std::span<const Draw> draws : kept)
    for (const Draw& draw : draws) {
      ++count;
      result.layerCount[static_cast<std::size_t>(draw.k - 1)] += 1;
      State s;
      s.k = draw.k;
      s.u = draw.u;
      s.logRho = draw.logRho;
      for (std::size_t c = 0; c < kDepthCells; ++c) atDepth[c].push_back(s.LogRhoAt(std::log(result.depth[c])));
      // Each cell counts a draw once however many interfaces it holds.
      int lastCell = -1;
      for (int i = 0; i + 1 < draw.k; ++i) {
        const int cell = std::clamp(static_cast<int>((draw.u[static_cast<std::size_t>(i)] - problem.uMin) / cellWidth), 0,
                                    kDepthCells - 1);
        if (cell != lastCell) result.interfaceProbability[static_cast<std::size_t>(cell)] += 1;
        lastCell = cell;
      }
      if (!best || draw.logLikelihood > best->logLikelihood) best = &draw;
    }
  result.samples = count;
  if (count == 0) return;
  const double n = static_cast<double>(count);
  for (double& p : result.layerCount) p /= n;
  for (double& p : result.interfaceProbability) p /= n;
  for (std::vector<double>& values : atDepth) {
    double sum = 0;
    for (const double v : values) sum += v;
    std::ranges::sort(values);
    result.p05.push_back(std::exp(Quantile(values, 0.05)));
    result.p50.push_back(std::exp(Quantile(values, 0.50)));
    result.p95.push_back(std::exp(Quantile(values, 0.95)));
    result.mean.push_back(std::exp(sum / n));
  }
  TLayerModel model(best->k);
  double top = 0;
  for (int i = 0; i < best->k; ++i) {
    model.SetResistivity(i + 1, std::exp(best->logRho[static_cast<std::size_t>(i)]));
    if (i + 1 < best->k) {
      const double bottom = std::exp(best->u[static_cast<std::size_t>(i)]);
      model.SetThickness(i + 1, bottom - top);
      top = bottom;
    } else {
      model.SetThickness(i + 1, kHalfSpaceThickness);
    }
  }
  result.best = model;
  result.bestNoiseFactor = std::exp(best->logNoise);
}

}  // namespace

const char* PosteriorMoveKey(PosteriorMove move) noexcept {
  switch (move) {
    case PosteriorMove::Birth: return "birth";
    case PosteriorMove::Death: return "death";
    case PosteriorMove::Interface: return "interface";
    case PosteriorMove::Resistivity: return "resistivity";
    case PosteriorMove::Equivalence: return "equivalence";
    case PosteriorMove::Noise: return "noise";
    case PosteriorMove::Swap: return "swap";
  }
  return "";
}

const char* PosteriorStopKey(PosteriorStop stop) noexcept {
  switch (stop) {
    case PosteriorStop::Converged: return "converged";
    case PosteriorStop::Time: return "time";
    case PosteriorStop::Iterations: return "iterations";
  }
  return "";
}

PosteriorResult SamplePosterior(const DataView& view, const PosteriorOptions& options, const JobControl& control) {
  CheckOptions(options);
  const Problem problem = MakeProblem(view, options);
  const auto started = std::chrono::steady_clock::now();
  const auto deadline = started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(options.seconds));

  std::vector<Chain> chains;
  for (int c = 0; c < options.chains; ++c)
    chains.emplace_back(problem, options.temperatures,
                        options.seed * 0x100000001B3ULL + static_cast<std::uint64_t>(c) * 0x9E3779B97F4A7C15ULL);
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  const int threads = std::min(options.chains, options.threads > 0 ? options.threads : static_cast<int>(hardware));

  PosteriorResult result;
  result.prior = {std::exp(problem.logRhoMin), std::exp(problem.logRhoMax), std::exp(problem.uMin),
                  std::exp(problem.uMax),      problem.noise,
                  problem.noise ? kNoiseFactorMin : 1.0, problem.noise ? kNoiseFactorMax : 1.0};
  JobProgress progress(control, std::max(1, static_cast<int>(std::ceil(options.seconds))));
  std::atomic<bool> halt = false;
  long long nextCheck = 2 * kAdaptIterations;
  std::vector<MonitoredQuantity> monitored;
  for (;;) {
    // A block of iterations on every chain; the deadline (after the first
    // block, so that a run has draws) and a stop cut it short.
    std::atomic<bool> cut = false;
    std::stop_callback onStop(control.stop, [&] { halt = true; });
    auto runChains = [&](int first) {
      for (int c = first; c < options.chains; c += threads) {
        if (!chains[static_cast<std::size_t>(c)].Run(kBlockIterations, halt)) cut = true;
      }
    };
    {
      std::vector<std::jthread> workers;
      std::jthread watcher;
      if (chains.front().Iterations() > 0)
        watcher = std::jthread([&](std::stop_token done) {
          while (!done.stop_requested() && !halt) {
            if (std::chrono::steady_clock::now() >= deadline) {
              halt = true;
              break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
        });
      for (int t = 1; t < threads; ++t) workers.emplace_back(runChains, t);
      runChains(0);
      for (std::jthread& worker : workers) worker.join();
      if (watcher.joinable()) {
        watcher.request_stop();
        watcher.join();
      }
    }
    if (control.stop.stop_requested()) throw FitCancelled();
    const long long iterations = chains.front().Iterations();
    const bool timeUp = cut || std::chrono::steady_clock::now() >= deadline;
    const bool stepsUp = options.maxIterations > 0 && iterations >= options.maxIterations;
    const int elapsed = static_cast<int>(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    progress.Advance(std::min(elapsed, static_cast<int>(std::ceil(options.seconds))) - progress.Done());
    if (!cut && (iterations >= nextCheck || timeUp || stepsUp)) {
      nextCheck = std::max(iterations + 5 * kBlockIterations, iterations + iterations / 10);
      const std::vector<std::span<const Draw>> kept = KeptDraws(chains);
      if (kept.front().size() >= 4) {
        monitored = Diagnose(problem, kept);
        const bool converged = std::ranges::all_of(monitored, [&](const MonitoredQuantity& q) {
          return q.diagnostics.rHat && *q.diagnostics.rHat < options.rHatTarget && q.diagnostics.ess >= options.essTarget;
        });
        if (converged) {
          result.converged = true;
          result.stoppedBy = PosteriorStop::Converged;
          break;
        }
      }
    }
    if (timeUp) {
      result.stoppedBy = PosteriorStop::Time;
      break;
    }
    if (stepsUp) {
      result.stoppedBy = PosteriorStop::Iterations;
      break;
    }
  }

  const std::vector<std::span<const Draw>> kept = KeptDraws(chains);
  // A run cut short is judged on the draws it ended with.
  if (kept.front().size() >= 4 && (monitored.empty() || !result.converged)) monitored = Diagnose(problem, kept);
  result.monitored = monitored;
  result.ess = HUGE_VAL;
  result.rHat = 1.0;
  for (const MonitoredQuantity& q : result.monitored) {
    result.ess = std::min(result.ess, q.diagnostics.ess);
    if (!q.diagnostics.rHat || !result.rHat) result.rHat = std::nullopt;
    else result.rHat = std::max(*result.rHat, *q.diagnostics.rHat);
  }
  if (result.monitored.empty()) {
    result.ess = 0;
    result.rHat = std::nullopt;
  }
  Summarise(problem, kept, result);
  result.iterations = chains.front().Iterations();
  for (const Chain& chain : chains) {
    result.forwardCalls += chain.ForwardCalls();
    for (int m = 0; m < kPosteriorMoveCount; ++m) {
      result.moves[static_cast<std::size_t>(m)].proposed += chain.Moves()[static_cast<std::size_t>(m)].proposed;
      result.moves[static_cast<std::size_t>(m)].accepted += chain.Moves()[static_cast<std::size_t>(m)].accepted;
    }
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return result;
}

}  // namespace kestrava
