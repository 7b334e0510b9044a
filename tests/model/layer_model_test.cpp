#include "model/layer_model.h"

#include <gtest/gtest.h>

namespace kestrava {
namespace {

// The default earth: 50 and 10 ohm.m over 9 m and 45 m, 80 ohm.m below.
// The half-space's stored 99999 must never enter a depth.
TEST(LayerModelQuantities, DepthsConductanceAndTransverseResistanceOfEachLayer) {
  const TLayerModel model = DefaultLayerModel();
  struct Expected {
    int layer;
    double top, conductance, transverse;
  };
  for (const Expected& e : {Expected{1, 0, 9.0 / 50, 9.0 * 50}, Expected{2, 9, 45.0 / 10, 45.0 * 10}}) {
    SCOPED_TRACE(e.layer);
    EXPECT_EQ(TopDepth(model, e.layer), e.top);
    EXPECT_DOUBLE_EQ(Conductance(model, e.layer), e.conductance);
    EXPECT_DOUBLE_EQ(TransverseResistance(model, e.layer), e.transverse);
  }
  EXPECT_EQ(TopDepth(model, 3), 54);
  EXPECT_EQ(TopDepth(TLayerModel(1), 1), 0);
}

}  // namespace
}  // namespace kestrava
