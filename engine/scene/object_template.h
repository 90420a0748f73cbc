#pragma once
// An object template: a named recipe that builds an object tree under a fresh root. Scene::
// instantiate runs the recipe, then the creation hooks of the whole tree in tree order, as if the
// tree had been loaded in one piece.
#include <functional>
#include <string>

namespace eng {

class GameObject;

struct ObjectTemplate {
    std::string name;
    std::function<void(GameObject& root)> build;
};

}  // namespace eng
