#pragma once
// The posterior of a sounding over layered models of any layer count: a
// reversible-jump Markov chain Monte Carlo sampler (Green 1995; Malinverno
// 2002; Bodin and Sambridge 2009) that answers "how sure?" where a fit
// answers "which model?".
//
// A model is k layers (1 ... maxLayers): the natural logarithm of each
// layer's resistivity and the k - 1 interfaces between them, ordered, in
// ln depth. The prior is uniform in k, in each ln rho within the fits'
// default resistivity bounds (min measured / 100 ... max measured * 100),
// and in the interfaces' ln depth within the depths the spacings see
// (min AB/2 / 3 ... max AB/2 / 3: an interface beyond them changes the curve
// so little that, free of the data, it would make the layer count follow the
// prior's depth range). The likelihood is Gaussian in ln rho_a with each point's error
// (5 % where the data carry none) scaled by a noise factor lambda: fixed at
// 1, or, by default for data without errors, sampled with a prior uniform in
// ln lambda on [1/20, 20] (hierarchical noise).
//
// Moves (each proposes in place and is undone if rejected): birth (an
// interface at a uniform depth, the layer below it a resistivity drawn from
// the prior), death (the reverse: an interface chosen uniformly goes, the
// layer above keeps its value), the move of an interface, the change of
// a resistivity, the noise factor, and an equivalence move that changes a
// layer's thickness while keeping its S = h / rho or T = h * rho. Each
// chain runs a few replicas at rising temperatures (the likelihood raised
// to 1 / T) that swap states, so that the cold one, whose draws are kept,
// crosses between layer counts and equivalent models it would not reach
// alone. Chains are independent, each from its own seed, run on threads;
// the draws depend only on the seed (not on the threads), except where the
// time limit cuts a run short.
//
// The first half of each chain is discarded as warm-up. The run stops once
// the rank-normalised split R-hat of every monitored quantity is below its
// target and its bulk ESS at least its target, or at the time limit.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "inversion/data_view.h"
#include "inversion/job_control.h"
#include "model/layer_model.h"
#include "posterior/convergence.h"

namespace kestrava {

// The most layers a posterior model may have.
inline constexpr int kMostPosteriorLayers = 20;

enum class PosteriorMove { Birth, Death, Interface, Resistivity, Equivalence, Noise, Swap };
inline constexpr int kPosteriorMoveCount = 7;
// The word the outputs use: "birth", "death", "interface", "resistivity",
// "equivalence", "noise", "swap".
const char* PosteriorMoveKey(PosteriorMove move) noexcept;

struct PosteriorOptions {
  int chains = 4;
  // Threads the chains run on; 0: as many as the machine has, at most one a chain.
  int threads = 0;
  std::uint64_t seed = 1;
  int maxLayers = 10;
  // The time limit of the run, in seconds of wall time.
  double seconds = 30;
  double rHatTarget = 1.05;
  double essTarget = 400;
  // Whether the noise factor is sampled; nothing: where the data carry no errors.
  std::optional<bool> noiseFactor;
  // The replicas' temperatures in each chain, the first 1 (the kept one).
  std::vector<double> temperatures = {1.0, 2.0, 4.0, 8.0};
  // False: the likelihood is left out and the prior alone sampled (the check
  // that the moves' acceptance ratios are right).
  bool dataTerm = true;
  // Above 0: the run also stops after this many iterations of each chain
  // (an iteration is one proposal to every replica and one swap).
  long long maxIterations = 0;
};

enum class PosteriorStop { Converged, Time, Iterations };
// "converged", "time", "iterations".
const char* PosteriorStopKey(PosteriorStop stop) noexcept;

struct MoveCount {
  long long proposed = 0;
  long long accepted = 0;
  // accepted / proposed; 0 for a move never proposed.
  double Rate() const noexcept { return proposed > 0 ? static_cast<double>(accepted) / static_cast<double>(proposed) : 0.0; }
};

struct MonitoredQuantity {
  std::string name;  // "log_likelihood", "layer_count", "noise_factor", "log_resistivity_at_<depth>m"
  ChainDiagnostics diagnostics;
};

struct PosteriorPrior {
  double resistivityMin = 0, resistivityMax = 0;  // ohm.m
  double depthMin = 0, depthMax = 0;              // m, of the interfaces
  bool noiseFactor = false;
  double noiseFactorMin = 0, noiseFactorMax = 0;
};

struct PosteriorResult {
  PosteriorPrior prior;
  // Probability of each layer count, element k - 1 for k layers (maxLayers elements).
  std::vector<double> layerCount;
  // The depth cells: edges (one more than cells) and centres (geometric), in m.
  std::vector<double> depthEdges;
  std::vector<double> depth;
  // Per cell centre, ohm.m: the 5, 50 and 95 % quantiles of the resistivity
  // and its mean in ln rho (the geometric mean).
  std::vector<double> p05, p50, p95, mean;
  // Per cell: the probability that an interface lies in it.
  std::vector<double> interfaceProbability;
  // The kept draw of the highest likelihood.
  TLayerModel best{1};
  double bestNoiseFactor = 1;
  std::vector<MonitoredQuantity> monitored;
  // The worst R-hat of the monitored (nothing where one cannot be
  // estimated) and the least ESS.
  std::optional<double> rHat;
  double ess = 0;
  long long samples = 0;      // draws kept after warm-up, all chains
  long long iterations = 0;   // per chain
  long long forwardCalls = 0;
  double seconds = 0;
  bool converged = false;
  PosteriorStop stoppedBy = PosteriorStop::Time;
  std::array<MoveCount, kPosteriorMoveCount> moves{};  // of the kept replicas; Swap of all pairs
};

// The posterior of view.points (their errors, robust weights and corrected
// values as the view gives them), computed with the whole-curve accurate
// engine. Throws std::invalid_argument for no points, a point without
// positive AB/2 and value, or options out of range (chains, threads,
// maxLayers 1 ... kMostPosteriorLayers, temperatures not starting at 1 or
// not increasing, seconds not above 0); FitCancelled on stop.
PosteriorResult SamplePosterior(const DataView& view, const PosteriorOptions& options = {},
                                const JobControl& control = {});

}  // namespace kestrava
