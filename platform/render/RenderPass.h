#pragma once
class Engine;
class Renderer;
class Scene;

// Clears with the main camera's colour, draws the world's renderables by sorting order, then every canvas.
void DrawScenes(Engine& engine, Renderer& renderer, Scene& active, Scene& persistent);
