/*
 * Names the built-in wallpapers as a closed set of ids, which the controller, the preference and
 * the catalog exchange in place of labels or file names.
 */
#pragma once

namespace quillory {

// The 90 built-in wallpapers in declaration order. Only the storage key is ever stored.
enum class AppBackgroundImageId {
    // No value is assigned, so the numbers run from softWaves = 0 to pearlCluster = 89 and shift
    // when an id is inserted. Saved choices survive that, because they are stored as key text.
    // Renaming an id changes its storage key and picture path: a choice saved as "coral-flow"
    // would no longer parse and would read as nothing usable.
    softWaves, coralFlow, blueWaves, solarTide, violetNocturne, jadeHaze, emberFlux, blushGeometry, cobaltMist,
    orchidVeil, candyNebula, twilightPop, midnightIris, velvetStreaks, roseCloud, silverDrift, scarletFlow,
    neonRipple, canyonGlow, amberDepth, inkedEmber, coralFoam, copperCurrent, goldenVeil, toffeeMist,
    brushfireCanvas, mosaicEmber, harvestLines, mistyRiver, pastelShore, rockyCoast, autumnPeaks, desertGradient,
    twilightLake, meadowBloom, blueHourPeaks, oceanHorizon, goldenDunes, amethystDrift, sapphireVeil, apricotFold,
    emeraldAura, saffronDusk, lilacReverie, garnetSilk, lagoonGlow, pearlReverie, indigoAura, celadonFold,
    copperEclipse, alpineStillness, cedarMist, roseDunes, tidalGlass, heatherHush, amberCanopy, glacierBlue,
    mossCascade, sakuraDawn, auroraPines, fjordReverie, bambooLight, obsidianTide, crimsonMesa, lotusCalm,
    silverBirch, savannaGlow, verdantDelta, fernGrotto, palmCove, nebulaSilk, opalRings, orbitalDawn,
    lunarStillness, spiralReverie, solarEclipse, cometWhisper, crimsonOrbit, amberNebula, glacialMoon,
    velvetSingularity, sapphireGiant, roseNebula, stardustArc, auroraOrbit, twinSuns, celestialLagoon,
    silentExpanse, emberMoon, pearlCluster
};

} // namespace quillory
