// Terrain relief read from the height map, for the terrain's vertex stages (needs the sampler
// "heightmap" and texel_wrap.glsl).

const float gridStep = 1.0 / 256.0;
// A height-map value h stands for the world height 8 h - 2; the node scales the terrain by 25.
const float heightScale = 8.0 / 25.0;
const float heightBase = -2.0 / 25.0;

// The height at the height-map texel nearest to uv: red holds it in 1/255 steps, green the
// remainder of that rounding around 0.5. Reading the texel directly spares the vertex stage the
// sampler's anisotropic filtering, which software rendering pays for dearly.
float heightAt(vec2 uv)
{
    ivec2 size = textureSize(heightmap, 0);
    vec2 rg = texelFetch(heightmap, wrapTexel(ivec2(uv * vec2(size) + 0.5), size), 0).rg;
    return heightScale * (rg.r + (rg.g - 0.5) / 255.0) + heightBase;
}

// The relief's normal at uv (unnormalised, in the node's space), from the neighbouring heights one
// grid step away.
vec3 reliefNormal(vec2 uv)
{
    float slopeX = heightAt(uv + vec2(gridStep, 0.0)) - heightAt(uv - vec2(gridStep, 0.0));
    float slopeZ = heightAt(uv + vec2(0.0, gridStep)) - heightAt(uv - vec2(0.0, gridStep));
    return vec3(-slopeX, 2.0 * gridStep, -slopeZ);
}
