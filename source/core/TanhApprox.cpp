#include "TanhApprox.h"

#include <cmath>
#include <utility>

namespace crv
{

const TanhSegments tanhSegments;

TanhSegments::TanhSegments()
{
    constexpr int n = degree + 1;
    constexpr long double pi = 3.141592653589793238462643383279503L;

    for (int index = 0; index < count; ++index)
    {
        // The polynomial through tanh at the n Chebyshev points of t in [-1/2, 1/2], from the
        // Vandermonde system solved with partial pivoting in extended precision.
        long double system[n][n + 1];
        for (int k = 0; k < n; ++k)
        {
            const long double t = 0.5L * std::cos (pi * (2 * k + 1) / (2 * n));
            long double power = 1.0L;
            for (int i = 0; i < n; ++i, power *= t)
                system[k][i] = power;
            system[k][n] = std::tanh ((index + 0.5L + t) / perUnit);
        }

        for (int column = 0; column < n; ++column)
        {
            int pivot = column;
            for (int row = column + 1; row < n; ++row)
                if (std::abs (system[row][column]) > std::abs (system[pivot][column]))
                    pivot = row;
            std::swap (system[column], system[pivot]);

            for (int row = column + 1; row < n; ++row)
            {
                const long double factor = system[row][column] / system[column][column];
                for (int i = column; i <= n; ++i)
                    system[row][i] -= factor * system[column][i];
            }
        }

        long double solution[n];
        for (int row = n - 1; row >= 0; --row)
        {
            long double value = system[row][n];
            for (int i = row + 1; i < n; ++i)
                value -= system[row][i] * solution[i];
            solution[row] = value / system[row][row];
            segments[index].coefficients[row] = (double) solution[row];
        }
    }
}

} // namespace crv
