/*
 * Doubles an id from -2 to 2; any other id gives 0.
 */
#include "qel/misc/neighbours.h"

namespace qel {

double fontSizeDeltaForId(int id) {
  switch (id) {
    case -2:
      return -4;
    case -1:
      return -2;
    case 1:
      return 2;
    case 2:
      return 4;
    default:
      return 0;
  }
}

}  // namespace qel
