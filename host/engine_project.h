#pragma once

// The engine project of the host: where the engine finds the application and what
// it hands the application's entry point. No toolkit types.

#include "engine/engine_api.h"

#include <string>
#include <utility>
#include <vector>

class EngineProject
{
public:
#if defined(_WIN32)
    static constexpr char kSeparator = '\\';
    static constexpr const char *kLibraryName = "app.so";
#else
    static constexpr char kSeparator = '/';
    static constexpr const char *kLibraryName = "libapp.so";
#endif

    // The project delivered in `dataFolder` (an absolute path).
    static EngineProject forDataFolder(const std::string &dataFolder, std::vector<std::string> arguments)
    {
        EngineProject p;
        p.assetsPath = dataFolder + kSeparator + "ui_assets";
        p.icuDataPath = dataFolder + kSeparator + "icudtl.dat";
        p.appLibraryPath = dataFolder + kSeparator + kLibraryName;
        p.entryArguments = std::move(arguments);
        return p;
    }

    // The properties for EngineCreate; they point into this project, which must
    // outlive the call.
    class Properties
    {
    public:
        explicit Properties(const EngineProject &p)
        {
            for (const std::string &a : p.entryArguments)
                m_arguments.push_back(a.c_str());
            m_properties.assets_path = p.assetsPath.c_str();
            m_properties.icu_data_path = p.icuDataPath.c_str();
            m_properties.app_library_path = p.appLibraryPath.c_str();
            m_properties.entry_point = p.entryPoint.c_str();
            m_properties.entry_arguments = m_arguments.empty() ? nullptr : m_arguments.data();
            m_properties.entry_argument_count = m_arguments.size();
            m_properties.gpu_preference = p.gpuPreference;
            m_properties.ui_thread_policy = p.uiThreadPolicy;
        }
        Properties(const Properties &) = delete;
        Properties &operator=(const Properties &) = delete;
        const EngineProperties *get() const { return &m_properties; }

    private:
        std::vector<const char *> m_arguments;
        EngineProperties m_properties{};
    };

    Properties properties() const { return Properties(*this); }

    std::string assetsPath;
    std::string icuDataPath;
    std::string appLibraryPath;
    std::string entryPoint;
    std::vector<std::string> entryArguments;
    int gpuPreference = 0;
    int uiThreadPolicy = 0;
};
