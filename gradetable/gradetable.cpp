// gradetable: a table of exam grades, one row per student, handed to
// functions that print it, find its lowest and highest grade and average
// each row. A two-dimensional array reaches a function as a pointer to its
// rows, so every function is told how many rows and columns there are.
#include <iomanip>
#include <iostream>

#include <console/console.h>

namespace {

constexpr int students = 3;
constexpr int exams = 4;

void printArray(const int grades[][exams], int pupils, int tests)
{
    std::cout << std::left << "                 [0]  [1]  [2]  [3]";
    for (int i = 0; i < pupils; ++i) {
        std::cout << "\nstudentGrades[" << i << "] ";
        for (int j = 0; j < tests; ++j) std::cout << std::setw(5) << grades[i][j];
    }
}

// Starts from 100, the top of the scale, so a grade can only lower it.
int minimum(const int grades[][exams], int pupils, int tests)
{
    int lowGrade = 100;
    for (int i = 0; i < pupils; ++i)
        for (int j = 0; j < tests; ++j)
            if (grades[i][j] < lowGrade) lowGrade = grades[i][j];
    return lowGrade;
}

// Starts from 0, the bottom of the scale, so a grade can only raise it.
int maximum(const int grades[][exams], int pupils, int tests)
{
    int highGrade = 0;
    for (int i = 0; i < pupils; ++i)
        for (int j = 0; j < tests; ++j)
            if (grades[i][j] > highGrade) highGrade = grades[i][j];
    return highGrade;
}

// One row of the table is an ordinary array of ints.
double average(const int setOfGrades[], int tests)
{
    int total = 0;
    for (int i = 0; i < tests; ++i) total += setOfGrades[i];
    return static_cast<double>(total) / tests;
}

}  // namespace

int main()
{
    const int studentGrades[students][exams] = {
        {77, 68, 86, 73},
        {96, 87, 89, 78},
        {70, 90, 86, 81},
    };

    std::cout << "The array of studentGrades is:\n";
    printArray(studentGrades, students, exams);

    std::cout << "\n\nLowest grade: " << minimum(studentGrades, students, exams)
              << "\nHighest grade: " << maximum(studentGrades, students, exams) << '\n';

    std::cout << std::fixed << std::setprecision(2);
    for (int person = 0; person < students; ++person)
        std::cout << "The average grade for student " << person << " is "
                  << average(studentGrades[person], exams) << '\n';

    int status = console::pause_for_key();
    std::cout << status << '\n';
    return 0;
}
