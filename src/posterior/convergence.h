#pragma once
// Whether several Markov chains have converged to one distribution, and how
// many independent draws they are worth: the rank-normalised split R-hat and
// the bulk effective sample size of Vehtari, Gelman, Simpson, Carpenter and
// Buerkner (Bayesian Analysis, 2021).
//
// Each chain is split in halves, so a chain that drifts (its first half
// unlike its second) counts as two chains that disagree. The draws of all
// half-chains are replaced by their normal scores (ranks through the
// inverse normal distribution), which makes both figures hold for heavy
// tails and for discrete quantities such as a layer count.
#include <optional>
#include <span>
#include <vector>

namespace kestrava {

struct ChainDiagnostics {
  // The larger of the bulk and the folded (|x - median|) rank-normalised
  // split R-hat; nothing where it cannot be estimated: the chains never
  // move but disagree (within-chain variance 0, between-chain variance
  // above 0). Draws that are all equal give 1: nothing to disagree on.
  std::optional<double> rHat;
  // The bulk effective sample size (rank-normalised split chains, Geyer's
  // initial monotone sequence); all the draws where every draw is equal; 0
  // where R-hat cannot be estimated.
  double ess = 0;
};

// chains: one sequence of draws per chain, all of one length of at least 4
// (shorter ones are cut to the shortest). Throws std::invalid_argument for
// fewer than 1 chain or fewer than 4 draws.
ChainDiagnostics DiagnoseChains(std::span<const std::vector<double>> chains);

}  // namespace kestrava
