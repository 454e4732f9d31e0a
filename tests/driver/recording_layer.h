/*
 * Callbacks that log append one line, prefixed with the layer's name, to a log the test owns, so
 * several layers given the same vector leave one ordered trace. A test sets the answer fields
 * first; the get, set, input and pick callbacks write their line and then return the matching
 * field. Callbacks with empty bodies, such as update, render and focus, leave no trace, nor do the
 * sync and pause queries, which answer false. A layer ended through destroy must come from new,
 * and the log must outlive it because destruction writes a last line.
 */
#pragma once
// A layer that answers what a test tells it to and writes down every call
// it gets, one line per call.
#include <string>
#include <vector>

#include "driver.h"

struct RecordingLayer : Driven {
    explicit RecordingLayer(std::vector<std::string>* log, const char* name = "layer") : log(log), name(name) {}

    std::vector<std::string>* log;
    std::string name;
    void* getAnswer = nullptr;
    int setAnswer = 0;
    int inputAnswer = 0;
    int pickAnswer = 0;

    void note(const std::string& call) { log->push_back(name + " " + call); }

    static void destroy(Driven* layer) {
        // The line has to be written before the delete, since note reads both the name and the log
        // pointer from the object.
        auto* self = static_cast<RecordingLayer*>(layer);
        self->note("destroyed");
        delete self;
    }

    Destroyer dtor() override { return destroy; }
    unsigned type() const override { return 0x5445; }
    void open(Driver*, const DriverConfig&, void*, void*) override { note("open"); }
    void reset(Driver*, void*, void*) override {}
    void close(Driver*) override { note("close"); }
    void moved(int, int) override {}
    void maximized() override {}
    void restored() override {}
    void resized(Driver*, int w, int h, bool) override { note("resized " + std::to_string(w) + "x" + std::to_string(h)); }
    void focus(Driver*, bool) override {}
    void wheelScrolled(Driver*, int, int, int, int) override {}
    void waitForRunning(Driver*) override { note("waitForRunning"); }
    void update(Driver*, const Effects*, void*) override {}
    void render(Driver*, const Effects*, DriverSurface*, unsigned long, bool, DriverInputTypes) override {}
    void* onGet(const Driver*, const char* key) const override {
        // This method is const and note is not, so the line is built here in the same format; the
        // vector behind the pointer stays writable.
        log->push_back(name + " get " + key);
        return getAnswer;
    }
    int onSet(Driver*, const char* key, void*) override {
        note(std::string("set ") + key);
        return setAnswer;
    }
    void onUseFont(const char* path, float, int, float) override { note(std::string("font ") + path); }
    void onSealFont() override { note("seal"); }
    void onPrint(const char* text) override { note(std::string("print ") + text); }
    int onInput(const char* prompt, char*, int) override {
        note(std::string("input ") + prompt);
        return inputAnswer;
    }
    void onMessage(const char* text) override { note(std::string("message ") + text); }
    void onError(lm_interpreter_t*, lm_error_e error, const char* message, const char*, int, unsigned short row,
                 unsigned short col, int abortCode, bool) override {
        // With the default name, error number 2, message "bad", row 3, column 4 and abort code 0
        // give "layer error 2 bad 3:4 0".
        note("error " + std::to_string(error) + " " + message + " " + std::to_string(row) + ":" + std::to_string(col) +
             " " + std::to_string(abortCode));
    }
    void onAssertion(lm_interpreter_t*, const char* message, const char*, int pos, unsigned short row,
                     unsigned short col) override {
        // A null message is replaced first, because building a std::string from a null pointer is
        // undefined.
        note(std::string("assert ") + (message ? message : "(null)") + " " + std::to_string(pos) + " " +
             std::to_string(row) + ":" + std::to_string(col));
    }
    int onPickFilesystem(const char* a, const char*, bool, void*) override {
        note(std::string("pick ") + a);
        return pickAnswer;
    }
    void onQuit(Driver*) override { note("quit"); }
    void onPaused() override {}
    bool allowPauseInGame(Driver*) override { return false; }
    bool isPausedInGame(Driver*) override { return false; }
    void onPausedInGame(Driver*) override {}
    void onResumedInGame(Driver*) override {}
    bool onSync(Driver*) override { return false; }
};
