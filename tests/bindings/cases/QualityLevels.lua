-- The quality levels' table: four names, nothing else.
return {
  cases = {
    { "the four values", [[ return QualityLevels.None, QualityLevels.Low, QualityLevels.Medium, QualityLevels.High ]],
      results = { 0, 1, 2, 3 } },
    { "another name is nil", [[ return QualityLevels.Ultra ]], results = { n = 1, nil } },
  },
}
