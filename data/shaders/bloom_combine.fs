#version 330 core
// Final combination, drawn into the 1024 x 768 window: the 2048 x 1536 scene ("texture1" =
// "fbo_scene") reduced by one bilinear tap per pixel (an even 2 x 2 average), distance haze from
// the scene depth ("texture3" = "fbo_scene_Z"), the blurred bright parts ("texture2" =
// "fbo_bloom") added on top, and a soft shoulder that tone-maps the sum into the displayable
// range. Colours are linear; the window's sRGB framebuffer encodes them.

uniform sampler2D texture1;
uniform sampler2D texture2;
uniform sampler2D texture3;
uniform vec4 Light0Position;

in vec2 texcoord;
out vec4 fragColor;

// The viewer's depth range, for turning stored depth back into distance.
const float near = 0.1;
const float far = 100.0;
// The sky is drawn just inside the far plane; nothing nearer is that deep.
const float skyDepth = 0.99999;
// Haze starts a little way from the viewer and thickens with distance.
const float hazeStart = 20.0;
const float hazeDensity = 0.012;
const float hazeMax = 0.8;
const float bloomStrength = 0.9;
// Below the knee colours pass unchanged; above it they ease towards white.
const float shoulderStart = 0.7;

#include "light_colours.glsl"

vec3 shoulder(vec3 colour)
{
    vec3 over = max(colour - shoulderStart, 0.0);
    float room = 1.0 - shoulderStart;
    return min(colour, vec3(shoulderStart)) + room * (1.0 - exp(-over / room));
}

void main()
{
    vec3 scene = texture(texture1, texcoord).rgb;
    vec3 bloom = texture(texture2, texcoord).rgb;
    float depth = texture(texture3, texcoord).r;

    // The haze takes the colour of the sky at the horizon, warmer and dimmer while the light is low.
    float daylight = daylightFactor(Light0Position.y);
    vec3 hazeColour = mix(vec3(0.42, 0.36, 0.36), vec3(0.50, 0.63, 0.80), daylight);

    if (depth < skyDepth) {
        float ndcDepth = 2.0 * depth - 1.0;
        float distance = 2.0 * near * far / (far + near - ndcDepth * (far - near));
        float haze = hazeMax * (1.0 - exp(-hazeDensity * max(distance - hazeStart, 0.0)));
        scene = mix(scene, hazeColour, haze);
    }

    fragColor = vec4(shoulder(scene + bloomStrength * bloom), 1.0);
}
