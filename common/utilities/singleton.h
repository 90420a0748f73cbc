#pragma once
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene.h"
#include "engine/shared/asset_database.h"
#include "engine/shared/registries.h"

namespace game {

namespace detail {
// T's full type name, readable ("plow::AudioHub"), for the created object's name.
inline std::string ReadableTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}
}  // namespace detail

// One shared instance of a component type: the live one found in the scene, or one created on
// an object of its own named "<type> (Singleton)". Once the application quits or any instance is
// destroyed, Instance returns null for good, so nothing is created during shutdown. The instance
// and the flag belong to the current world.
// Use as a base: class AudioHub : public Singleton<AudioHub> {...}.
template <class T>
class Singleton : public eng::Component {
  public:
    static T* Instance(eng::Scene& scene) {
        State& st = state();
        if (st.m_ShuttingDown) return nullptr;
        std::lock_guard<std::mutex> lock(st.m_Lock);
        auto& m_Instance = st.m_Instance;
        if (!m_Instance) {
            T* found = nullptr;
            for (eng::GameObject* object : scene.objects())
                if ((found = object->get_component<T>())) break;
            if (!found) {
                eng::GameObject& object =
                    scene.create(detail::ReadableTypeName(typeid(T)) + " (Singleton)");
                found = &object.add_component<T>();
            }
            m_Instance = found;
        }
        return m_Instance.get();
    }
    // The application is quitting: no instance is handed out any more.
    static void OnApplicationQuit() { state().m_ShuttingDown = true; }
    static bool ShuttingDown() { return state().m_ShuttingDown; }
    // For a fresh state between tests.
    static void ResetForNewRun() {
        state().m_ShuttingDown = false;
        state().m_Instance.reset();
    }

    void on_destroy() override { state().m_ShuttingDown = true; }

  private:
    // Kept per World, like every static name (eng::Registries): two worlds never share one.
    struct State {
        bool m_ShuttingDown = false;
        std::mutex m_Lock;
        eng::Ref<T> m_Instance;
    };
    static State& state() {
        static const char key = 0;
        return eng::Registries::current().get<State>(&key);
    }
};

// One shared data asset of type T: the first of that type in the asset database.
template <class T>
class SingletonDataAsset {
  public:
    static T* Instance(const eng::AssetDatabase& db) {
        // A cached asset belongs to the database it came from; another database looks again.
        if (!_instance || _database != &db) {
            _instance = db.find_first<T>();
            _database = &db;
        }
        return _instance;
    }
    static void ResetForNewRun() {
        _instance = nullptr;
        _database = nullptr;
    }

  private:
    static inline T* _instance = nullptr;
    static inline const eng::AssetDatabase* _database = nullptr;
};

}  // namespace game
