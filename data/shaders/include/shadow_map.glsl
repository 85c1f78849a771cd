// What the shadow map holds: shared by the light-view pass that writes it and the programs that read it.
//
// Shadow map ("shadowmap" = "fbo_light_color", written by heightmap-simple.fs and
// simple-shading.fs): red holds the nearest occluder's depth along the light's view axis (its
// clip w) divided by the light's far distance 100; the depth test keeps the nearest. The
// light-view pass clears red to 1.0, the far plane, so an empty texel means "no occluder". The
// receivers (heightmap, heightmap-reflect, water and the plant programs) compare their own light
// clip w / 100 with it.

const float lightFar = 100.0;
