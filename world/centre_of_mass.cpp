#include "world/centre_of_mass.h"

CentreOfMass CentreOfMass::of(const std::vector<Ball>& balls) {
  CentreOfMass centre;
  Vector3 moment;
  Vector3 momentum;
  for (const Ball& ball : balls) {
    centre.mass += ball.mass;
    moment += ball.position * ball.mass;
    momentum += ball.momentum();
  }
  // True divisions: a multiplication by 1 / mass would round twice.
  moment /= centre.mass;
  momentum /= centre.mass;
  centre.position = moment;
  centre.velocity = momentum;
  return centre;
}
