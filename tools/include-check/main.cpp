// include_check <repository root> [layer file]: exits 1 and names file and line of every
// include that runs against the layer order; 2 when the layer file cannot be read.
#include "IncludeCheck.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: include_check ROOT [LAYER-FILE]\n";
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const std::filesystem::path layerFile = argc == 3 ? argv[2] : root / "tools/layers.txt";
    std::ifstream in(layerFile);
    if (!in) {
        std::cerr << "include_check: cannot read " << layerFile.string() << "\n";
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    rw::layers::LayerOrder order;
    std::string error;
    if (!rw::layers::parseLayerOrder(text.str(), order, error)) {
        std::cerr << "include_check: " << layerFile.string() << ": " << error << "\n";
        return 2;
    }
    const auto violations = rw::layers::checkTree(root, order);
    rw::layers::report(std::cerr, violations);
    if (!violations.empty()) {
        std::cerr << violations.size() << " include(s) against the layer order\n";
        return 1;
    }
    std::cout << "every include follows the layer order\n";
    return 0;
}
